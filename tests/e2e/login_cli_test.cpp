// A scheduled job with a stale password, run after run, must not lock the terminal's account.

#include "tests/e2e/e2e_support.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Differs from the terminal's password, so every login with it is refused.
const QString kStale = QStringLiteral("Stale-Pass9");

// The message the tool prints after a refused login, with the singular for one attempt:
// attemptsLeft(2) gives "... 2 attempts are left before the device locks the account."
QString attemptsLeft(int count)
{
    return QStringLiteral("The device rejected the username or password. ") +
           (count == 1 ? QStringLiteral("1 attempt is") : QString::number(count) + QStringLiteral(" attempts are")) +
           QStringLiteral(" left before the device locks the account.");
}

} // namespace

TEST(LoginCli, StalePasswordIsNotSentAgainByLaterRuns)
{
    // With a lockout after 3 failures, the first refusal leaves 2, which is what the first run
    // checks.
    TerminalProcess terminal({QStringLiteral("--lockout-attempts"), QStringLiteral("3")});
    CliUser user;
    // The saved entry keeps the stale password, and adding it must still succeed with exit code 0.
    ASSERT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Night job"),
                        QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"), QString::number(terminal.port())},
                       kStale)
                  .exitCode,
              0);
    const QStringList info{QStringLiteral("--device"), QStringLiteral("Night job"),
                           QStringLiteral("info")};

    // Exit code 3 marks a refused login throughout these tests.
    const CliResult first = user.run(info, kStale);
    EXPECT_EQ(first.exitCode, 3);
    EXPECT_EQ(first.err.trimmed(), attemptsLeft(2));
    // Four more runs, as a nightly job would make them, each stopped by the tool with advice to
    // edit the saved entry. The retry below still finds 2 attempts to spend, so none of these
    // reached the terminal.
    for (int night = 0; night < 4; ++night) {
        const CliResult later = user.run(info, kStale);
        EXPECT_EQ(later.exitCode, 3);
        EXPECT_EQ(later.err.trimmed(),
                  QStringLiteral("The device rejected this password before; change it with "
                                 "`vantiro devices edit \"Night job\" --new-password`, or pass "
                                 "`--retry-login` to try it once more."));
    }

    // Named by its address, the same terminal shares the refusal, and the advice fits.
    const CliResult direct = user.run({QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("--port"), QString::number(terminal.port()),
                                       QStringLiteral("info")},
                                      kStale);
    EXPECT_EQ(direct.exitCode, 3);
    EXPECT_EQ(direct.err.trimmed(),
              QStringLiteral("The device rejected this password before; pass the right one, or "
                             "`--retry-login` to try it once more."));

    // --retry-login sends the password once more and the count falls from 2 to 1, which shows the
    // five runs in between spent nothing.
    const CliResult retried = user.run(info + QStringList{QStringLiteral("--retry-login")}, kStale);
    EXPECT_EQ(retried.exitCode, 3);
    EXPECT_EQ(retried.err.trimmed(), attemptsLeft(1));
    // Afterwards a plain run is stopped again rather than spending the last attempt; otherwise the
    // account would lock and the right password below would fail.
    EXPECT_EQ(user.run(info, kStale).exitCode, 3);

    // The account is still open for the right password.
    const CliResult right = user.run(info, terminal.password());
    EXPECT_EQ(right.exitCode, 0) << right.err.toStdString();
}

TEST(LoginCli, LockedAccountIsReportedInEitherForm)
{
    // Each case pairs a lock-answer form with the sentence the tool is expected to add after the
    // refusal message.
    const struct {
        const char* form;
        const char* report;
    } cases[] = {
        {"xml", "The account is locked for another 30 minutes."},
        {"text", "The device says: User Locked! Please try again after 30 minutes."},
    };
    for (const auto& c : cases) {
        // With one allowed attempt, the very first wrong password locks the account, so the answer
        // is the lock report.
        TerminalProcess terminal({QStringLiteral("--lockout-attempts"), QStringLiteral("1"),
                                  QStringLiteral("--lock-answer"), QString::fromLatin1(c.form)});
        CliUser user;
        const CliResult locked = user.run({QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                           QStringLiteral("--port"),
                                           QString::number(terminal.port()), QStringLiteral("info")},
                                          kStale);
        EXPECT_EQ(locked.exitCode, 3) << c.form;
        // The xml answer becomes the tool's own sentence about the lock time, while the text
        // answer is quoted after "The device says:".
        EXPECT_EQ(locked.err.trimmed(),
                  QStringLiteral("The device rejected the username or password. ") +
                      QString::fromUtf8(c.report))
            << c.form;
    }
}

// Eight runs started together (a script that fans out, cron jobs due the same minute), by the
// saved entry and by the address in two spellings, with one wrong password: the terminal sees
// one attempt, and the account stays open for the right password.
TEST(LoginCli, RunsStartedTogetherSpendOneAttempt)
{
    // With the terminal's default lockout, the one refused login is expected to report 4 attempts
    // left.
    TerminalProcess terminal;
    CliUser user;
    const QString port = QString::number(terminal.port());
    ASSERT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Gate"),
                        QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"), port},
                       kStale)
                  .exitCode,
              0);
    // Two spellings of the address and the saved entry reach the same terminal, through different
    // subcommands. i % 4 runs each way twice: 0,1,2,3,0,1,2,3.
    const QStringList ways[] = {
        {QStringLiteral("--device"), QStringLiteral("Gate"), QStringLiteral("info")},
        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port,
         QStringLiteral("info")},
        {QStringLiteral("--host"), QStringLiteral("localhost"), QStringLiteral("--port"), port,
         QStringLiteral("capacity")},
        {QStringLiteral("--device"), QStringLiteral("Gate"), QStringLiteral("users"),
         QStringLiteral("list")},
    };
    std::vector<QStringList> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(ways[i % 4]);
    int refused = 0;
    // runAll starts all eight at once. Exactly one result may carry the attempts-left message;
    // every other must be stopped with the earlier-refusal message.
    for (const CliResult& r : user.runAll(runs, kStale)) {
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        if (r.err.trimmed() == attemptsLeft(4))
            ++refused;
        else
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("The device rejected this password before")))
                << r.err.toStdString();
    }
    EXPECT_EQ(refused, 1);
    // The terminal's own log confirms that only one login reached it, whatever the commands
    // printed.
    EXPECT_EQ(terminal.log().count(QStringLiteral("refused login")), 1) << terminal.log().toStdString();

    // The right password through the saved entry shows the account stayed open.
    const CliResult right = user.run(runs.front(), terminal.password());
    EXPECT_EQ(right.exitCode, 0) << right.err.toStdString();
}

// During a lock every login is refused and may start the lock again: even the operator's
// retry waits, and says until when.
TEST(LoginCli, RetryDuringALockSaysUntilWhenAndSendsNothing)
{
    // Each lock-answer form gets its own terminal and home.
    for (const char* form : {"xml", "text"}) {
        SCOPED_TRACE(form);
        TerminalProcess terminal({QStringLiteral("--lockout-attempts"), QStringLiteral("1"),
                                  QStringLiteral("--lock-answer"), QString::fromLatin1(form)});
        CliUser user;
        const QStringList info{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("--port"), QString::number(terminal.port()),
                               QStringLiteral("info")};
        // With one attempt allowed, this refused login locks the account.
        EXPECT_EQ(user.run(info, kStale).exitCode, 3);
        // Snapshot of the log. Both retries below, with the right and the wrong password, must
        // leave it unchanged, so the tool answers from the lock it remembered.
        const QString before = terminal.log();
        for (const QString& password : {terminal.password(), kStale}) {
            const CliResult retried = user.run(info + QStringList{QStringLiteral("--retry-login")},
                                               password);
            EXPECT_EQ(retried.exitCode, 3);
            EXPECT_TRUE(retried.err.startsWith(QStringLiteral("The device locked this account until ")))
                << retried.err.toStdString();
        }
        EXPECT_EQ(terminal.log(), before) << "nothing reached the terminal";
    }
}
