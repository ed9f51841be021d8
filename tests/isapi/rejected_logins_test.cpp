#include "app/isapi/rejected_logins.h"
#include "app/platform/app_services.h"

#include "tests/isapi/terminal_fixture.h"

using testing_support::runTask;

namespace {

const QString kStale = QStringLiteral("Stale-Pass9");

// Refusals kept in a preferences store of their own; "another run" starts with this run's
// memory of refusals gone and the store as it was left.
class RejectedLoginsTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        AppServices::installForTests();
    }
    void TearDown() override
    {
        AppServices::instance() = AppServices{};
        TerminalTest::TearDown();
    }
    static void anotherRun() { rejectedCredentials().clear(); }
    static QString stored()
    {
        return AppServices::instance().prefs->text(RejectedLogins::key).value_or(QString());
    }
};

TEST_F(RejectedLoginsTest, RefusalOutlivesTheRunWithoutKeepingThePassword)
{
    startTerminal();
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), AuthFailedException);
    EXPECT_FALSE(stored().isEmpty());
    EXPECT_FALSE(stored().contains(kStale));
    EXPECT_FALSE(stored().toUtf8().contains(kStale.toUtf8().toBase64()));

    anotherRun();
    terminal().clearRequests();
    try {
        runTask(serviceFor(terminal(), kStale)->capacity());
        FAIL() << "no refusal";
    } catch (const RejectedBeforeException&) {
    }
    EXPECT_TRUE(terminal().requests().empty());
    EXPECT_EQ(terminal().failedLogins(), 1);

    // The right password, and the stale one at another terminal, still go out.
    EXPECT_NO_THROW(runTask(serviceFor(terminal())->deviceInfo()));
    TerminalSimulator& other = startTerminal(SimSettings{.password = kStale});
    DeviceConfig elsewhere = configFor(other, kStale);
    elsewhere.id = QStringLiteral("1700000000000001");
    EXPECT_NO_THROW(runTask(IsapiService(elsewhere).deviceInfo()));
}

// Two saved entries of one terminal, or a saved one and its address named directly, are one
// terminal to its lock-out counter.
TEST_F(RejectedLoginsTest, RefusalHoldsForEveryEntryOfTheSameAddress)
{
    startTerminal();
    DeviceConfig first = configFor(terminal(), kStale);
    first.id = QStringLiteral("1700000000000001");
    EXPECT_THROW(runTask(IsapiService(first).deviceInfo()), AuthFailedException);

    DeviceConfig second = first;
    second.id = QStringLiteral("1700000000000002");
    DeviceConfig unsaved = first;
    unsaved.id.clear();
    for (const DeviceConfig& config : {second, unsaved}) {
        anotherRun();
        EXPECT_THROW(runTask(IsapiService(config).deviceInfo()), RejectedBeforeException);
    }
    EXPECT_EQ(terminal().failedLogins(), 1);
}

TEST_F(RejectedLoginsTest, RetrySendsOnceMoreAndASuccessClearsTheRefusal)
{
    startTerminal();
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), AuthFailedException);

    anotherRun();
    auto retried = serviceFor(terminal(), kStale);
    retried->allowRetry();
    try {
        runTask(retried->deviceInfo());
        FAIL() << "no refusal";
    } catch (const RejectedBeforeException&) {
        FAIL() << "the retry was not sent";
    } catch (const AuthFailedException&) {
    }
    EXPECT_EQ(terminal().failedLogins(), 2);
    anotherRun();
    EXPECT_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()), RejectedBeforeException);

    // The terminal's password was changed to this one meanwhile: the retry works, and later
    // runs need no retry.
    terminal().settings().password = kStale;
    anotherRun();
    auto afterChange = serviceFor(terminal(), kStale);
    afterChange->allowRetry();
    EXPECT_NO_THROW(runTask(afterChange->deviceInfo()));
    anotherRun();
    EXPECT_NO_THROW(runTask(serviceFor(terminal(), kStale)->deviceInfo()));
    EXPECT_TRUE(stored().isEmpty());
}

struct LockCase {
    const char* name;
    bool plainTextLock;
    const char* lockedText;
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

class LockedAccount : public RejectedLoginsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedAccount, MessageSaysWhatTheTerminalSaid)
{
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
    const QString before = stored();

    anotherRun();
    EXPECT_THROW(runTask(serviceFor(terminal())->deviceInfo()), AuthFailedException);
    EXPECT_EQ(stored(), before) << "only the wrong password is kept";

    terminal().unlock();
    anotherRun();
    EXPECT_NO_THROW(runTask(serviceFor(terminal())->deviceInfo()));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LockedAccount,
    ::testing::Values(LockCase{"UserCheck", false, "The account is locked for another 30 minutes."},
                      LockCase{"PlainText", true,
                               "The device says: User Locked! Please try again after 30 "
                               "minutes."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
