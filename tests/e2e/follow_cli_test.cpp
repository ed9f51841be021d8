// `events --follow`: scans printed as they happen, each once, across a cut stream and a restart
// of the terminal; the fall-back of a terminal without the stream; the clean end on a signal.
#include "tests/e2e/e2e_support.h"
#include "tests/support/run_task.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace e2e;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Points a command at the terminal directly by address and port; these come before the subcommand.
QStringList hostArgs(const TerminalProcess& terminal)
{
    return {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
            QString::number(terminal.port())};
}

// A demo terminal where someone scans every 0.2 s, with the stream as `stream` asks.
TerminalProcess scanningTerminal(const QTemporaryDir& dir, const char* stream)
{
    // The seed path is handed to the terminal, so the directory must outlive it; the caller's
    // QTemporaryDir does. EXPECT_TRUE is used because gtest's ASSERT macros only work in functions
    // returning void.
    const QString seed = dir.filePath(QStringLiteral("seed.json"));
    QFile file(seed);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // `stream` is pasted in raw and must itself be valid JSON, e.g. {"cutAfter": 4}.
    file.write(QByteArray("{\"eventStream\": ") + stream + "}");
    file.close();
    // The terminal is built in the return statement, so C++17 constructs it straight in the
    // caller's variable; TerminalProcess can be neither copied nor moved.
    return TerminalProcess({QStringLiteral("--demo"), QStringLiteral("--scan-every"),
                            QStringLiteral("0.2"), QStringLiteral("--seed"), seed});
}

// The serial numbers of the JSON lines printed so far.
std::vector<qint64> serialsIn(const QByteArray& out)
{
    std::vector<qint64> serials;
    // Empty pieces, such as the one after the final newline, are skipped; every other line is
    // parsed as one JSON object and its serialNo kept.
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty())
            serials.push_back(nlohmann::ordered_json::parse(line.toStdString())["serialNo"]);
    return serials;
}

TEST(FollowCli, PrintsEachScanOnceAcrossACutAndARestart)
{
    const QTemporaryDir dir;
    // The seed has the terminal cut its event stream, so the command must reconnect and resume
    // without printing an event twice.
    TerminalProcess terminal = scanningTerminal(dir, "{\"cutAfter\": 4}");
    const CliUser user;
    auto follow = user.start(hostArgs(terminal) + QStringList{QStringLiteral("events"),
                                                              QStringLiteral("--follow"),
                                                              QStringLiteral("--json")},
                             terminal.password());
    QByteArray out;
    // printed(count) polls for up to 30 s. In 50 ms steps it appends whatever the command wrote
    // and re-parses all of out, then reports whether at least count events have been printed; out
    // keeps growing across calls.
    const auto printed = [&](std::size_t count) {
        return waitUntil([&] {
            follow->waitForReadyRead(50);
            out += follow->readAllStandardOutput();
            return serialsIn(out).size() >= count;
        }, 30s);
    };
    ASSERT_TRUE(printed(10)); // the stream was cut twice on the way
    terminal.restart();
    // Taken right after the restart signal; 12 more events past this count show the command
    // resumed once the terminal was back.
    const std::size_t beforeRestart = serialsIn(out).size();
    ASSERT_TRUE(printed(beforeRestart + 12));
    // The command is stopped by a signal and must still end with exit code 0. Its standard error
    // must also show that it reconnected.
    follow->terminate();
    const CliResult result = CliUser::finish(*follow);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QLatin1String("reconnecting"))) << result.err.toStdString();

    // Every event the terminal holds from the first printed to the last, once and in order.
    const std::vector<qint64> serials = serialsIn(out + result.out.toUtf8());
    // The listing covers today only, with a cap high enough to return every event the terminal
    // holds.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const CliResult all = user.run(hostArgs(terminal) + QStringList{QStringLiteral("--json"),
                                                                    QStringLiteral("events"),
                                                                    QStringLiteral("--from"),
                                                                    today,
                                                                    QStringLiteral("--to"),
                                                                    today,
                                                                    QStringLiteral("--cap"),
                                                                    QStringLiteral("100000")},
                                   terminal.password());
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const auto listed = all.json();
    std::vector<qint64> held;
    // Only events between the first and last printed serials are kept, since the listing also has
    // events from before the command started. Sorting gives the order the printed serials must
    // have, so any duplicate or gap fails the comparison: printed 5,6,6,7 against held 5,6,7
    // fails.
    for (const auto& event : listed["events"]) {
        const qint64 serial = event["serialNo"];
        if (serial >= serials.front() && serial <= serials.back())
            held.push_back(serial);
    }
    std::sort(held.begin(), held.end());
    EXPECT_EQ(serials, held);
}

TEST(FollowCli, FallsBackToSearchingAndEndsCleanly)
{
    const QTemporaryDir dir;
    // The seed has the terminal refuse the event stream with a 404. The command must fall back to
    // searching and say so on standard error.
    const TerminalProcess terminal = scanningTerminal(dir, "{\"refusal\": 404}");
    const CliUser user;
    auto follow = user.start(hostArgs(terminal) + QStringList{QStringLiteral("events"),
                                                              QStringLiteral("--follow")},
                             terminal.password());
    QByteArray err;
    EXPECT_TRUE(waitUntil([&] {
        follow->waitForReadyRead(50);
        err += follow->readAllStandardError();
        return err.contains("no event stream");
    }, 30s)) << err.toStdString();
    ::kill(pid_t(follow->processId()), SIGINT);
    const CliResult result = CliUser::finish(*follow);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

} // namespace
