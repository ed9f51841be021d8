// Lists and event reads against terminals whose pages go wrong: what could be read is printed,
// and stderr and the exit code say that it is not the whole. And text from a terminal never
// reaches the console as control characters.
#include "tests/e2e/e2e_support.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace e2e;

namespace {

CliResult runOn(const TerminalProcess& terminal, const QStringList& args)
{
    return CliUser().run(QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                     QStringLiteral("--port"), QString::number(terminal.port())} +
                             args,
                         terminal.password());
}

struct ShortReadCase {
    const char* name;
    const char* quirk;
    QStringList command;
    const char* note; // on stderr
};

void PrintTo(const ShortReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShortReads : public testing::TestWithParam<ShortReadCase> {};

// The demo terminal's pages repeat or never run dry; each read ends at once with what it got.
TEST_P(ShortReads, EndWithTheirNoteAndExitOne)
{
    const ShortReadCase& c = GetParam();
    const TerminalProcess terminal(QStringList{QStringLiteral("--demo"), QStringLiteral("--quirk"),
                                               QString::fromLatin1(c.quirk)});
    const CliResult result = runOn(terminal, QStringList{QStringLiteral("--json")} + c.command);
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QLatin1String(c.note))) << result.err.toStdString();
    // What was read is printed; people and cards each once.
    const auto json = result.json();
    if (json.is_array()) {
        ASSERT_FALSE(json.empty());
        std::set<std::string> distinct;
        for (const auto& record : json)
            distinct.insert(record.dump());
        EXPECT_EQ(distinct.size(), json.size());
    } else {
        EXPECT_FALSE(json["events"].empty());
        EXPECT_TRUE(json["truncated"].get<bool>());
    }
}

// A few days of the demo's scans: fewer than the default cap of 3000.
const QString from = QDate::currentDate().addDays(-2).toString(Qt::ISODate);
const QString to = QDate::currentDate().toString(Qt::ISODate);

INSTANTIATE_TEST_SUITE_P(
    Terminals, ShortReads,
    testing::Values(
        ShortReadCase{"UsersRepeated", "repeated-pages",
                      {QStringLiteral("users"), QStringLiteral("list")},
                      "people the terminal reports could be read"},
        ShortReadCase{"CardsRepeated", "repeated-pages",
                      {QStringLiteral("cards"), QStringLiteral("list"), QStringLiteral("4")},
                      "cards the terminal reports could be read"},
        ShortReadCase{"EventsRepeated", "repeated-pages",
                      {QStringLiteral("events"), QStringLiteral("--from"), from,
                       QStringLiteral("--to"), to},
                      "repeated what it had sent"},
        ShortReadCase{"EventsMoreForever", "more-forever",
                      {QStringLiteral("events"), QStringLiteral("--from"), from,
                       QStringLiteral("--to"), to},
                      "kept sending events past the total it reported; the read stopped after "
                      "3000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleText, NamesWithControlCharactersAreShownEscaped)
{
    QTemporaryDir dir;
    QFile seed(dir.filePath(QStringLiteral("seed.json")));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write(R"({"people": {"users": [
        {"employeeNo": "1", "name": "Ana\u001b[2J\u001b]0;owned\u0007"},
        {"employeeNo": "2", "name": "Bo\u0000b\r\u009b31m"}]}})");
    seed.close();
    const TerminalProcess terminal(QStringList{QStringLiteral("--seed"), seed.fileName()});

    const CliResult text =
        runOn(terminal, QStringList{QStringLiteral("users"), QStringLiteral("list")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QLatin1String("Ana\\u001b[2J\\u001b]0;owned\\u0007")))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QLatin1String("Bo\\u0000b\\u000d\\u009b31m")))
        << text.out.toStdString();
    for (const QChar c : text.out)
        EXPECT_TRUE(c == u'\n' || (c >= u' ' && c != QChar(0x7f) &&
                                    (c < QChar(0x80) || c > QChar(0x9f))))
            << "raw control character " << int(c.unicode());

    // JSON keeps the names as the terminal holds them.
    const CliResult json =
        runOn(terminal,
              QStringList{QStringLiteral("--json"), QStringLiteral("users"), QStringLiteral("list")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const auto people = json.json();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0]["name"], "Ana\x1b[2J\x1b]0;owned\a");
    EXPECT_EQ(people[1]["name"], std::string("Bo\0b\r\xc2\x9b" "31m", 10));
}

} // namespace
