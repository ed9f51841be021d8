// The command-line tool against the simulated terminal in each of the ways real firmware
// departs from the common protocol: the everyday reads work, or fail saying what happened.
#include "tests/e2e/e2e_support.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// terminalArgs start the simulated terminal. clientArgs go before every command the tool runs.
struct QuirkCase {
    const char* name;
    QStringList terminalArgs;
    QStringList clientArgs;
    // The message of every command; empty when they all succeed.
    QString error;
};

void PrintTo(const QuirkCase& c, std::ostream* out)
{
    *out << c.name;
}

// Builds the --quirk switch pair for one named mode.
QStringList quirk(const char* name)
{
    return {QStringLiteral("--quirk"), QString::fromLatin1(name)};
}

class QuirkCli : public testing::TestWithParam<QuirkCase> {
protected:
    // The address comes first, then the case's client switches, then the command, so a client
    // --https applies to all five commands.
    CliResult run(const TerminalProcess& terminal, QStringList args) const
    {
        args = QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port"), QString::number(terminal.port())} +
               GetParam().clientArgs + args;
        return _user.run(args, terminal.password());
    }

private:
    // One user per test, shared by every command the test runs.
    CliUser _user;
};

TEST_P(QuirkCli, EverydayReadsWorkOrSayWhatHappened)
{
    const QuirkCase& c = GetParam();
    // --demo fills the terminal, so each successful read has something to print, which the
    // non-empty check below relies on.
    const TerminalProcess terminal(QStringList{QStringLiteral("--demo")} + c.terminalArgs);
    const QString from = QDate::currentDate().addDays(-7).toString(Qt::ISODate);
    const QString to = QDate::currentDate().toString(Qt::ISODate);
    const std::vector<QStringList> commands{
        {QStringLiteral("info")},
        {QStringLiteral("users"), QStringLiteral("list")},
        {QStringLiteral("events"), QStringLiteral("--from"), from, QStringLiteral("--to"), to},
        {QStringLiteral("fingerprints"), QStringLiteral("list"), QStringLiteral("5")},
        {QStringLiteral("status")},
    };
    for (const QStringList& command : commands) {
        const CliResult result = run(terminal, QStringList{QStringLiteral("--json")} + command);
        const std::string what = command.join(QLatin1Char(' ')).toStdString();
        if (c.error.isEmpty()) {
            EXPECT_EQ(result.exitCode, 0) << what << ": " << result.err.toStdString();
            EXPECT_FALSE(result.json().empty()) << what;
        } else {
            // In the failing cases every command fails with the same message, whichever read it
            // is.
            EXPECT_EQ(result.exitCode, 1) << what;
            // Asked with --json, the failure comes as a JSON error.
            const auto error =
                nlohmann::ordered_json::parse(result.err.toStdString(), nullptr, false);
            ASSERT_TRUE(error.is_object()) << what << ": " << result.err.toStdString();
            // A missing key falls back to an empty string or 0, and both fail these comparisons.
            EXPECT_EQ(error.value("error", std::string()), c.error.toStdString()) << what;
            EXPECT_EQ(error.value("exitCode", 0), 1) << what;
        }
    }
}

const QString overHttps =
    QStringLiteral("The device answered, but over HTTPS. Turn HTTPS on for this device.");
const QString overHttp =
    QStringLiteral("The device answered, but over HTTP. Turn HTTPS off for this device.");
const QString cutShort =
    QStringLiteral("The device closed the connection before its answer was complete.");

// The eight cases with no error must succeed despite the quirk. The last three pair HTTPS with
// HTTP between the two sides, or cut every answer short.
INSTANTIATE_TEST_SUITE_P(
    Firmware, QuirkCli,
    testing::Values(
        QuirkCase{"ReusedNonce", quirk("reused-nonce"), {}, {}},
        QuirkCase{"NoOffsetTimes", quirk("no-offset-times"), {}, {}},
        QuirkCase{"OffsetValidity", quirk("offset-validity"), {}, {}},
        QuirkCase{"FingerPerCall", quirk("finger-per-call"), {}, {}},
        QuirkCase{"AllUsers", quirk("all-users"), {}, {}},
        QuirkCase{"StatusShapes", quirk("status-shapes"), {}, {}},
        QuirkCase{"Status404", quirk("status-404"), {}, {}},
        QuirkCase{"StatusHtml", quirk("status-html"), {}, {}},
        QuirkCase{"HttpsTerminal", {QStringLiteral("--https")}, {}, overHttps},
        QuirkCase{"HttpTerminal", {}, {QStringLiteral("--https")}, overHttp},
        QuirkCase{"CutShort", {QStringLiteral("--cut-short"), QStringLiteral("*")}, {}, cutShort}),
    [](const auto& info) { return std::string(info.param.name); });

// What the modes change shows in what the commands print.
class QuirkFigures : public testing::Test {
protected:
    // Each call starts a fresh demo terminal in the given mode and runs the command with --json.
    nlohmann::ordered_json json(const char* mode, QStringList command)
    {
        const TerminalProcess terminal({QStringLiteral("--demo"), QStringLiteral("--quirk"),
                                        QString::fromLatin1(mode)});
        const CliResult result =
            _user.run(QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--port"), QString::number(terminal.port()),
                                  QStringLiteral("--json")} +
                          command,
                      terminal.password());
        // EXPECT rather than ASSERT, since this helper returns a value. The output is parsed even
        // after a failed exit.
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.json();
    }

private:
    CliUser _user;
};

TEST_F(QuirkFigures, StatusInOtherShapesIsShownWhole)
{
    const auto status = json("status-shapes", {QStringLiteral("status")});
    // cpu is compared within 1e-3 and memory within 1e-6.
    EXPECT_NEAR(status["cpu"].get<double>(), 41.2, 1e-3);
    EXPECT_NEAR(status["memory"].get<double>(), 25.0, 1e-6);
    // Uptime in seconds: 3 days, 4 hours, 12 minutes and 9 seconds, which is 259200 + 14400 + 720
    // + 9 = 274329.
    EXPECT_EQ(status["uptime"], 3 * 86400 + 4 * 3600 + 12 * 60 + 9);
}

TEST_F(QuirkFigures, FingersAreTheSlotsTheTerminalNames)
{
    // Compared as ordered JSON, so both the slot numbers and their order must match.
    EXPECT_EQ(json("finger-per-call", {QStringLiteral("fingerprints"), QStringLiteral("list"),
                                       QStringLiteral("5")}),
              nlohmann::ordered_json::parse("[1, 2]"));
}


// The dashboard shows a figure the terminal refused as not reported and says so on stderr, and
// fails when a read got no answer: a figure lost on the way is not one the terminal does not
// report.
struct DashboardCase {
    const char* name;
    QStringList fault;
    int exitCode;
    // Null when no stderr note is expected. The exit code is checked either way.
    const char* note = nullptr; // on stderr, with "not reported" in the output
};

void PrintTo(const DashboardCase& c, std::ostream* out)
{
    *out << c.name;
}

class DashboardReads : public testing::TestWithParam<DashboardCase> {};

TEST_P(DashboardReads, FailOnlyWhenUnanswered)
{
    // The fault switches are added after --demo, so the other reads still answer with demo data.
    const TerminalProcess terminal(QStringList{QStringLiteral("--demo")} + GetParam().fault);
    const CliUser user;
    // Shifts are kept per saved terminal, so the dashboard wants one.
    const CliResult saved =
        user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Sim"),
                  QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(terminal.port())},
                 terminal.password());
    // Without the saved device the dashboard run below has no --device to name.
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const CliResult result = user.run(
        {QStringLiteral("--device"), QStringLiteral("Sim"), QStringLiteral("dashboard")},
        terminal.password());
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err.toStdString();
    // Only when a note is given, the refused figure must show as not reported on stdout.
    if (GetParam().note) {
        EXPECT_TRUE(result.err.contains(QLatin1String(GetParam().note))) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(QLatin1String("cpu     not reported")))
            << result.out.toStdString();
    }
}

// A refused status (HTTP 500) still exits 0 with the note, while a dropped status or capacity read
// exits 1. These patterns carry no count.
INSTANTIATE_TEST_SUITE_P(
    Faults, DashboardReads,
    testing::Values(
        DashboardCase{"StatusRefused",
                      {QStringLiteral("--server-error"), QStringLiteral("/ISAPI/System/status")},
                      0, "The terminal did not report its status"},
        DashboardCase{"StatusUnanswered",
                      {QStringLiteral("--drop"), QStringLiteral("/ISAPI/System/status")}, 1},
        DashboardCase{"CapacityUnanswered",
                      {QStringLiteral("--drop"), QStringLiteral("/ISAPI/AccessControl/*/Count")},
                      1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserNameCli, WithALineBreakIsRefusedBeforeAnyRequest)
{
    // A terminal with no switches is enough, since the command must end before any request.
    const TerminalProcess terminal;
    // The user name carries a carriage return and line feed followed by header-like text.
    const CliResult result = CliUser().run(
        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         QString::number(terminal.port()), QStringLiteral("--user"),
         QStringLiteral("admin\r\nX-Injected: 1"), QStringLiteral("info")},
        terminal.password());
    // Exit 2, as for refused switches, with the error naming the line break.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("line break"))) << result.err.toStdString();
}

} // namespace
