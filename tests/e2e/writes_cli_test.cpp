// Commands that change something, as a script runs them: with --json every success prints a JSON
// result on stdout and every failure a JSON error on stderr with the exit code; a delete of
// something the terminal does not hold fails instead of reporting it done.
#include "tests/e2e/e2e_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;
using Json = nlohmann::ordered_json;

namespace {

// The demo terminal saved as "Sim", with readers that present a card or finger after a moment.
class WritesCli : public testing::Test {
protected:
    // The seed makes a capture present after 100 ms and fixes the card number that card capture
    // returns, which the step list expects back.
    void SetUp() override
    {
        QFile seed(_dir.filePath(QStringLiteral("seed.json")));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(R"({"credentials": {"capture": {"presentAfterMs": 100, "card": "5550001"}}})");
        seed.close();
        terminal = std::make_unique<TerminalProcess>(
            QStringList{QStringLiteral("--demo"), QStringLiteral("--seed"), seed.fileName()});
    }

    // Every command gets the terminal's password, so both the saved device and direct --host calls
    // log in.
    CliResult run(const QStringList& args) { return user.run(args, terminal->password()); }
    QString path(const QString& name) const { return _dir.filePath(name); }

    std::unique_ptr<TerminalProcess> terminal;
    CliUser user;

private:
    QTemporaryDir _dir;
};

// Splits on single spaces only, so no argument can hold a space, and two spaces in a row would
// give an empty argument.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}

TEST_F(WritesCli, EveryWriteCommandPrintsItsResultAsJson)
{
    const QString port = QString::number(terminal->port());
    const QString photo = path(QStringLiteral("face.jpg"));
    // The steps run in order and build on each other. The saved device is added first and removed
    // last, employee 900 exists from its add until its delete, and the card deleted is the one
    // added just before. Card capture returns the seeded number, and the photo comes from person 1
    // of the demo data.
    const struct {
        QStringList args;
        Json expected; // members the result must hold besides "ok"
    } steps[] = {
        {words("devices add Sim --host 127.0.0.1 --port") + QStringList{port},
         {{"name", "Sim"}, {"host", "127.0.0.1"}}},
        {words("devices edit Sim --port") + QStringList{port}, {{"name", "Sim"}}},
        {words("users add 900 --name Mara --gender female"),
         {{"employeeNo", "900"}, {"name", "Mara"}, {"gender", "female"}}},
        {words("users edit 900 --name Maren --admin"),
         {{"employeeNo", "900"}, {"name", "Maren"}, {"localUIRight", true}}},
        {words("cards add 900 4242"), {{"employeeNo", "900"}, {"cardNo", "4242"}}},
        {words("cards delete 4242"), {{"employeeNo", "900"}, {"cardNo", "4242"}}},
        {words("cards capture 900"), {{"employeeNo", "900"}, {"cardNo", "5550001"}}},
        {words("fingerprints capture 900 --slot 2"), {{"employeeNo", "900"}, {"slot", 2}}},
        {words("fingerprints delete 900 2"), {{"employeeNo", "900"}, {"slot", 2}}},
        {words("faces get 1 --out") + QStringList{photo}, {{"employeeNo", "1"}}},
        {words("door open"), {{"door", "open"}}},
        {words("door close"), {{"door", "close"}}},
        {words("shifts add --name Late --start 14:00 --end 22:00 --break 30"),
         {{"name", "Late"}, {"break", 30}}},
        {words("shifts edit default --late 5"), {{"id", "default"}, {"late", 5}}},
        {words("shifts duplicate default"), {{"name", "Default shift copy"}}},
        {words("shifts delete {id}"), {{"name", "Default shift copy"}, {"movedTo", nullptr}}},
        {words("shifts default default"), {{"id", "default"}}},
        {words("shifts assign default 900 --from 2025-04-01"), Json::object()},
        {words("users delete 900"), {{"employeeNo", "900"}, {"name", "Maren"}}},
        {words("devices remove Sim"), {{"name", "Sim"}}},
    };
    QString lastId; // "{id}" in a step is the id of what the step before made
    for (const auto& step : steps) {
        const std::string what = step.args.join(QLatin1Char(' ')).toStdString();
        // The list of saved terminals is changed by name; everything else on the saved one.
        QStringList args = {QStringLiteral("--json")};
        if (step.args.first() != QLatin1String("devices"))
            args << QStringLiteral("--device") << QStringLiteral("Sim");
        args += step.args;
        // Replaces {id} in every argument. Before any result has carried an id, the placeholder
        // becomes an empty string.
        args.replaceInStrings(QStringLiteral("{id}"), lastId);
        const CliResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << what << ": " << result.err.toStdString();
        Json json;
        // result.json() must parse stdout, so a throw means the command printed something other
        // than JSON.
        ASSERT_NO_THROW(json = result.json()) << what << ": " << result.out.toStdString();
        ASSERT_FALSE(json.empty()) << what;
        // Only objects that carry ok are checked for it, so a result without that member still
        // passes.
        if (json.is_object() && json.contains("ok")) {
            EXPECT_EQ(json["ok"], true) << what;
        }
        // json.value returns null for a missing key, so an expected null such as movedTo also
        // passes when the member is absent.
        for (const auto& [key, value] : step.expected.items())
            EXPECT_EQ(json.value(key, Json()), value) << what << ": " << key;
        // get<std::string> throws if id is not a string, which would end the test. When several
        // results carry ids, {id} takes the latest one.
        if (json.is_object() && json.contains("id"))
            lastId = QString::fromStdString(json["id"].get<std::string>());
    }
}

// Each delete of something absent runs twice against the terminal directly. In plain form stderr
// holds just the message; with --json it holds exactly an error and exitCode object. Both forms
// exit with 1 and leave stdout empty.
TEST_F(WritesCli, DeletesOfNothingFailAndSaySoInEitherForm)
{
    const QString port = QString::number(terminal->port());
    const QStringList host = {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("--port"), port};
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {words("cards delete 424242424"), "No card 424242424 on the device."},
        {words("fingerprints delete NOBODY 3"), "No fingerprint in slot 3 of NOBODY on the device."},
        // Person 5 has fingers 1 and 2 only.
        {words("fingerprints delete 5 4"), "No fingerprint in slot 4 of 5 on the device."},
        {words("users delete NOBODY"), "No person with Employee ID NOBODY on the device."},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        const CliResult text = run(host + c.args);
        EXPECT_EQ(text.exitCode, 1) << what;
        // trimmed drops the line end, so the message must match exactly, with nothing before or
        // after it.
        EXPECT_EQ(text.err.trimmed().toStdString(), c.error) << what;
        EXPECT_TRUE(text.out.isEmpty()) << what << ": " << text.out.toStdString();

        const CliResult json = run(QStringList{QStringLiteral("--json")} + host + c.args);
        EXPECT_EQ(json.exitCode, 1) << what;
        EXPECT_TRUE(json.out.isEmpty()) << what;
        Json error;
        ASSERT_NO_THROW(error = Json::parse(json.err.toStdString())) << json.err.toStdString();
        EXPECT_EQ(error, (Json{{"error", c.error}, {"exitCode", 1}})) << what;
    }
    // The fingers that were there are still there.
    EXPECT_EQ(run(QStringList{QStringLiteral("--json")} + host + words("fingerprints list 5"))
                  .json(),
              Json::parse("[1, 2]"));
}

// Exit codes tell the failure kinds apart: 2 for a malformed or unknown command, and 3 when the
// terminal refuses the password. Each still prints a JSON object on stderr.
TEST_F(WritesCli, UsageErrorsAndRejectedLoginsComeAsJsonToo)
{
    const QStringList host = {QStringLiteral("--json"), QStringLiteral("--host"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QString::number(terminal->port())};
    // AB_1 is not accepted as a number for this command, so the error carries the command's usage
    // line.
    const CliResult usage = run(host + words("cards delete AB_1"));
    EXPECT_EQ(usage.exitCode, 2);
    const Json refused = Json::parse(usage.err.toStdString());
    EXPECT_EQ(refused["exitCode"], 2);
    EXPECT_EQ(refused["usage"], "vantiro cards delete NUMBER");
    EXPECT_FALSE(refused["error"].get<std::string>().empty());

    // No target is given at all, yet the reported error is the unknown command.
    const CliResult unknown = run(words("--json frobnicate"));
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(Json::parse(unknown.err.toStdString())["error"], "unknown command: frobnicate");

    // user.run is called directly so that the wrong password takes the place of the terminal's.
    const CliResult rejected = user.run(host + words("door open"), QStringLiteral("wrong-Pass9"));
    EXPECT_EQ(rejected.exitCode, 3);
    EXPECT_EQ(Json::parse(rejected.err.toStdString())["exitCode"], 3);
}

} // namespace
