/*
 * Tests how IsapiService remembers refused logins. When a terminal refuses a password, the refusal
 * is stored under RejectedLogins::key, holding neither the password nor its Base64 form. Later
 * runs with that password at the same address fail with RejectedBeforeException and send nothing,
 * so the terminal's lock-out counter is not spent again. allowRetry sends once more, and a success
 * clears the stored refusal. During a terminal lock a retry fails with AccountLockedException
 * until the lock's end. Tests run against TerminalSimulator through TerminalTest, with AppServices
 * replaced for tests.
 */
#include "app/isapi/rejected_logins.h"
#include "app/platform/app_services.h"

#include "tests/isapi/terminal_fixture.h"

#include <algorithm>

using testing_support::runTask;

namespace {

// A password the simulator does not accept, so each login sent with it is refused.
const QString kStale = QStringLiteral("Stale-Pass9");

// Refusals kept in a preferences store of their own; "another run" starts with this run's
// memory of refusals gone and the store as it was left.
class RejectedLoginsTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        // Installed anew before each test so the clock and preferences belong to this test alone.
        AppServices::installForTests();
    }
    void TearDown() override
    {
        // Resetting to a default AppServices drops this test's store, so no refusal carries into
        // the next test.
        AppServices::instance() = AppServices{};
        TerminalTest::TearDown();
    }
    // Clears only the in-memory refusals; the preferences store keeps what was written.
    static void anotherRun() { rejectedCredentials().clear(); }
    // The half hour of the terminal's lock passes.
    static void passTheLock()
    {
        // The cast holds because installForTests installs a FixedClock. 31 minutes is one past the
        // terminal's 30-minute lock.
        auto& clock = static_cast<FixedClock&>(*AppServices::instance().clock);
        clock.set(clock.now().addSecs(31 * 60));
    }
    static QString stored()
    {
        // Empty text when no refusal is stored.
        return AppServices::instance().prefs->text(RejectedLogins::key).value_or(QString());
    }
};

TEST_F(RejectedLoginsTest, RefusalOutlivesTheRunWithoutKeepingThePassword)
{
    startTerminal();
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), AuthFailedException);
    EXPECT_FALSE(stored().isEmpty());
    EXPECT_FALSE(stored().contains(kStale));
    // Checks both the plain text and its Base64 form, so neither encoding of the password is kept.
    EXPECT_FALSE(stored().toUtf8().contains(kStale.toUtf8().toBase64()));

    anotherRun();
    terminal().clearRequests();
    try {
        // A different request, capacity, is still stopped by the stored refusal.
        runTask(serviceFor(terminal(), kStale)->capacity());
        FAIL() << "no refusal";
    } catch (const RejectedBeforeException&) {
    }
    // Nothing reached the terminal, so its failure count stays at the first refusal.
    EXPECT_TRUE(terminal().requests().empty());
    EXPECT_EQ(terminal().failedLogins(), 1);

    // The right password, and the stale one at another terminal, still go out.
    EXPECT_NO_THROW(runTask(serviceFor(terminal())->deviceInfo()));
    // A second simulator that accepts kStale, under another entry id, is not covered by the first
    // terminal's refusal.
    TerminalSimulator& other = startTerminal(SimSettings{.password = kStale});
    DeviceConfig elsewhere = configFor(other, kStale);
    elsewhere.id = QStringLiteral("1700000000000001");
    EXPECT_NO_THROW(runTask(IsapiService(elsewhere, AppServices::instance()).deviceInfo()));
}

// Two saved entries of one terminal, or a saved one and its address named directly, are one
// terminal to its lock-out counter.
TEST_F(RejectedLoginsTest, RefusalHoldsForEveryEntryOfTheSameAddress)
{
    startTerminal();
    DeviceConfig first = configFor(terminal(), kStale);
    first.id = QStringLiteral("1700000000000001");
    // The first entry's refusal is stored for the terminal's address.
    EXPECT_THROW(runTask(IsapiService(first, AppServices::instance()).deviceInfo()), AuthFailedException);

    DeviceConfig second = first;
    second.id = QStringLiteral("1700000000000002");
    DeviceConfig unsaved = first;
    unsaved.id.clear();
    // Another saved id, and an entry with no id at all, are both stopped by that one refusal after
    // a fresh run.
    for (const DeviceConfig& config : {second, unsaved}) {
        anotherRun();
        EXPECT_THROW(runTask(IsapiService(config, AppServices::instance()).deviceInfo()), RejectedBeforeException);
    }
    EXPECT_EQ(terminal().failedLogins(), 1);
}

// The tasks were started before this coroutine awaits them, so the logins run together. Each
// outcome is recorded in task order; any other exception ends the whole coroutine.
QCoro::Task<std::vector<QString>> outcomesOf(std::vector<QCoro::Task<DeviceInfo>> tasks)
{
    std::vector<QString> outcomes;
    for (auto& task : tasks) {
        try {
            co_await std::move(task);
            outcomes.push_back(QStringLiteral("answered"));
        } catch (const RejectedBeforeException&) {
            outcomes.push_back(QStringLiteral("not sent"));
        } catch (const AuthFailedException&) {
            outcomes.push_back(QStringLiteral("refused"));
        }
    }
    co_return outcomes;
}

// Logins started at the same moment, by entries of one terminal or by its address in other
// spellings, wait for each other: the first one's refusal is the answer of all.
TEST_F(RejectedLoginsTest, LoginsStartedTogetherSpendOneAttempt)
{
    startTerminal();
    // Four spellings of one terminal: the original entry, another id, an IPv4-mapped IPv6 host,
    // and an upper-case host name with a trailing dot.
    std::vector<DeviceConfig> configs(4, configFor(terminal(), kStale));
    configs[1].id = QStringLiteral("1700000000000002");
    configs[2].id.clear();
    configs[2].host = QStringLiteral("::ffff:127.0.0.1");
    configs[3].id.clear();
    configs[3].host = QStringLiteral("LOCALHOST.");
    std::vector<std::unique_ptr<IsapiService>> services;
    std::vector<QCoro::Task<DeviceInfo>> logins;
    for (const DeviceConfig& config : configs) {
        services.push_back(std::make_unique<IsapiService>(config, AppServices::instance()));
        logins.push_back(services.back()->deviceInfo());
    }
    const std::vector<QString> outcomes = runTask(outcomesOf(std::move(logins)));
    // Exactly one login went out and was refused; the other three waited and took its refusal
    // without sending.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), QStringLiteral("refused")), 1);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), QStringLiteral("not sent")), 3);
    EXPECT_EQ(terminal().failedLogins(), 1);
}

TEST_F(RejectedLoginsTest, RetrySendsOnceMoreAndASuccessClearsTheRefusal)
{
    startTerminal();
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), AuthFailedException);

    anotherRun();
    auto retried = serviceFor(terminal(), kStale);
    // allowRetry lets this service send despite the stored refusal.
    retried->allowRetry();
    try {
        runTask(retried->deviceInfo());
        FAIL() << "no refusal";
    } catch (const RejectedBeforeException&) {
        FAIL() << "the retry was not sent";
    } catch (const AuthFailedException&) {
    }
    // The retry did go out, so the terminal counts a second failure.
    EXPECT_EQ(terminal().failedLogins(), 2);
    anotherRun();
    // The retry's refusal is stored again, so a plain service in the next run is stopped.
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), RejectedBeforeException);

    // The terminal's password was changed to this one meanwhile: the retry works, and later
    // runs need no retry.
    terminal().settings().password = kStale;
    // With the simulator now accepting kStale, the retried login succeeds, and that success
    // removes the stored refusal.
    anotherRun();
    auto afterChange = serviceFor(terminal(), kStale);
    afterChange->allowRetry();
    EXPECT_NO_THROW(runTask(afterChange->deviceInfo()));
    anotherRun();
    EXPECT_NO_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()));
    EXPECT_TRUE(stored().isEmpty());
}

// plainTextLock selects which of the simulator's two lock answers is used; lockedText is the
// message part expected after AuthFailedException::text().
struct LockCase {
    const char* name;
    bool plainTextLock;
    const char* lockedText;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

class LockedAccount : public RejectedLoginsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedAccount, MessageSaysWhatTheTerminalSaid)
{
    // A threshold of 2: the first wrong login leaves one attempt, and the retried second one locks
    // the account.
    startTerminal(SimSettings{.lockoutThreshold = 2, .plainTextLock = GetParam().plainTextLock});
    auto service = serviceFor(terminal(), kStale);
    EXPECT_EQ(messageOf(service->deviceInfo()),
              AuthFailedException::text() +
                  QStringLiteral(" 1 attempt is left before the device locks the account."));
    service->allowRetry();
    EXPECT_EQ(messageOf(service->deviceInfo()),
              AuthFailedException::text() + QLatin1Char(' ') +
                  QString::fromUtf8(GetParam().lockedText));
    EXPECT_TRUE(terminal().locked());
}

TEST_P(LockedAccount, RightPasswordRefusedDuringTheLockIsNotKeptAsWrong)
{
    startTerminal(SimSettings{.lockoutThreshold = 1, .plainTextLock = GetParam().plainTextLock});
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), AuthFailedException);
    ASSERT_TRUE(terminal().locked());
    // The store as the wrong password left it, to compare after the right password is refused.
    const QString before = stored();

    anotherRun();
    // During the lock even the right password is refused, yet it must not replace the stored
    // refusal.
    EXPECT_THROW(runTask(serviceFor(terminal())->deviceInfo()), AuthFailedException);
    EXPECT_EQ(stored(), before) << "only the wrong password is kept";

    terminal().unlock();
    passTheLock();
    anotherRun();
    // Only after both the simulator unlocks and the fixed clock passes the lock does the right
    // password succeed.
    EXPECT_NO_THROW(runTask(serviceFor(terminal())->deviceInfo()));
}

// The operator's retry during a lock would be refused whatever the password, and may start the
// lock again: it waits for the end the terminal gave, and goes out once that has passed.
TEST_P(LockedAccount, RetryDuringTheLockSaysUntilWhenAndSendsAfterIt)
{
    startTerminal(SimSettings{.lockoutThreshold = 1, .plainTextLock = GetParam().plainTextLock});
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), AuthFailedException);
    ASSERT_TRUE(terminal().locked());
    // The fixed clock has not moved since the refusal, so the lock ends exactly 30 minutes from
    // now.
    const QDateTime lockEnd = AppServices::instance().clock->now().addSecs(30 * 60);

    anotherRun();
    terminal().clearRequests();
    // The right and the wrong password both meet the lock before anything is sent.
    for (const QString& pass : {password, kStale}) {
        auto retried = serviceFor(terminal(), pass);
        retried->allowRetry();
        try {
            runTask(retried->deviceInfo());
            FAIL() << "no refusal";
        } catch (const AccountLockedException& refusal) {
            EXPECT_EQ(refusal.until(), lockEnd);
            EXPECT_EQ(refusal.message(), AccountLockedException::text(lockEnd));
        }
    }
    EXPECT_TRUE(terminal().requests().empty()) << "nothing is sent during the lock";
    EXPECT_EQ(terminal().failedLogins(), 1);

    terminal().unlock();
    passTheLock();
    anotherRun();
    auto afterLock = serviceFor(terminal());
    afterLock->allowRetry();
    EXPECT_NO_THROW(runTask(afterLock->deviceInfo()));
}

// Runs each locked-account test once per lock answer form, named by LockCase::name.
INSTANTIATE_TEST_SUITE_P(
    Forms, LockedAccount,
    ::testing::Values(LockCase{"UserCheck", false, "The account is locked for another 30 minutes."},
                      LockCase{"PlainText", true,
                               "The device says: User Locked! Please try again after 30 "
                               "minutes."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
