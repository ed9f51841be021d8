// The vantiro-terminal executable's own switches, shown against the built programs.

#include "tests/e2e/e2e_support.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Holds one finished run's exit code and decoded output. exitCode stays -1 when the run had to be
// killed, so a test expecting 0 or 2 fails on a hang instead of passing.
struct TerminalRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// A run of the executable that ends by itself (help, refused switches).
TerminalRun runTerminal(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password comes through the environment, so each run's arguments are only the switches
    // under test.
    env.insert(QStringLiteral("VANTIRO_TERMINAL_PASSWORD"), QStringLiteral("e2e-Pass1"));
    process.setProcessEnvironment(env);
    process.start(terminalPath(), args);
    TerminalRun run;
    // Twenty seconds for the run to end by itself. Past that the process is killed, and the
    // returned run keeps -1 and empty output.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(2000);
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Puts the running terminal's address in front of a command. The command is taken by value and
// only concatenated.
QStringList at(const TerminalProcess& terminal, QStringList command)
{
    return QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("--port"), QString::number(terminal.port())} +
           command;
}

} // namespace

TEST(TerminalCli, FaultsHitMatchingPathsForTheirCountOnly)
{
    // In each fault switch the text before the last colon picks the paths, with * as a wildcard,
    // and the number after it is how many requests get the fault. Here each case sets that count
    // to one.
    const struct {
        QStringList fault;
        QStringList command;
        // The --malformed case expects 0: the cut answer still parses, and the missing element
        // shows up as an empty deviceType.
        int firstExit;
        const char* firstText; // in the faulted run's output
    } cases[] = {
        {{QStringLiteral("--server-error"), QStringLiteral("/ISAPI/System/deviceInfo:1")},
         {QStringLiteral("info")}, 1, "The device returned HTTP 500."},
        {{QStringLiteral("--server-error"), QStringLiteral("*:1")},
         {QStringLiteral("door"), QStringLiteral("open")}, 1, "The device returned HTTP 500."},
        {{QStringLiteral("--drop"), QStringLiteral("/ISAPI/*:1")},
         {QStringLiteral("info")}, 1, "Can't reach 127.0.0.1"},
        // Half an answer: the elements after the cut are missing.
        {{QStringLiteral("--malformed"), QStringLiteral("/ISAPI/System/device*:1")},
         {QStringLiteral("--json"), QStringLiteral("info")}, 0, "\"deviceType\": \"\""},
    };
    // Each case starts its own terminal, so its fault count begins fresh and no case sees
    // another's fault.
    for (const auto& c : cases) {
        const std::string name = c.fault.join(QLatin1Char(' ')).toStdString();
        TerminalProcess terminal(c.fault);
        CliUser user;
        const CliResult faulted = user.run(at(terminal, c.command), terminal.password());
        EXPECT_EQ(faulted.exitCode, c.firstExit) << name << ": " << faulted.err.toStdString();
        // Output and errors are joined because the expected text may come on either stream.
        EXPECT_TRUE(QString(faulted.err + faulted.out).contains(QString::fromUtf8(c.firstText)))
            << name << ": " << faulted.err.toStdString() << faulted.out.toStdString();
        // The fault has had its count: the same command works in full now.
        const CliResult after = user.run(at(terminal, c.command), terminal.password());
        EXPECT_EQ(after.exitCode, 0) << name << ": " << after.err.toStdString();
        EXPECT_FALSE(QString(after.err + after.out).contains(QString::fromUtf8(c.firstText))) << name;
    }
}

TEST(TerminalCli, SlowAnswerWaitsOnlyOnItsPath)
{
    // For --slow the number after the path is a delay in milliseconds, here 600 on the time path.
    TerminalProcess terminal(
        {QStringLiteral("--slow"), QStringLiteral("/ISAPI/System/time:600")});
    CliUser user;
    QElapsedTimer clock;
    clock.start();
    const CliResult time = user.run(at(terminal, {QStringLiteral("time")}), terminal.password());
    EXPECT_EQ(time.exitCode, 0) << time.err.toStdString();
    // The timer spans the whole tool run, start-up included, so only a lower bound can be checked.
    EXPECT_GE(clock.elapsed(), 600);
}

TEST(TerminalCli, FaultSwitchesAreDocumentedAndChecked)
{
    // Help goes to stdout and ends with exit 0.
    const TerminalRun help = runTerminal({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* documented : {"--drop", "--server-error", "--slow", "--malformed",
                                   "--lose-answer", "PATTERN:MS[:COUNT]", "--lock-answer"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(documented))) << documented;

    // Each list is one invocation the executable must refuse. Examples are an empty pattern,
    // --slow without a delay, a zero count, and two faults named for the same path.
    for (const QStringList& refused : {QStringList{QStringLiteral("--drop"), QStringLiteral(":3")},
                                       QStringList{QStringLiteral("--slow"), QStringLiteral("/x")},
                                       QStringList{QStringLiteral("--malformed"), QStringLiteral("/x:0")},
                                       QStringList{QStringLiteral("--drop"), QStringLiteral("/x"),
                                                   QStringLiteral("--server-error"), QStringLiteral("/x:2")},
                                       QStringList{QStringLiteral("--lock-answer"), QStringLiteral("json")}}) {
        const TerminalRun run = runTerminal(refused);
        // Refused switches end with exit 2 and an error prefixed by the program name.
        EXPECT_EQ(run.exitCode, 2) << refused.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vantiro-terminal: "))) << run.err.toStdString();
    }
}
