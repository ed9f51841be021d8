/*
 * Drives DeviceSession against local TerminalSimulator instances, with a DeviceStore over
 * in-memory preferences and secrets that the tests inspect directly. Tests save terminals through
 * the store and build a session. They then await init, select, retry, disconnect, healMoved or
 * adoptSaved with runTask and check the session and the store. The cases cover the terminal chosen
 * at start-up, what connecting writes back, and how stale or refused attempts are held back. They
 * also cover when an unreachable terminal is searched for through the injected relocator, how a
 * launch password is used without being stored, and how reachability follows request outcomes.
 */
#include "app/session/device_session.h"
#include "app/error_text.h"
#include "app/errors.h"
#include "app/isapi/answered_badly.h"
#include "app/isapi/certificate_trust.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using testing_support::runTask;
using testing_support::waitUntil;

namespace {

const QString kPassword = QStringLiteral("Door-Pass1");

// What the operator reads about the session's failure.
QString errorText(const DeviceSession& session)
{
    // The host lets reach failures name the address; with no terminal chosen it is empty.
    return describeError(session.error(), session.config() ? session.config()->host : QString());
}

struct ControllerFixture : ::testing::Test {
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    DeviceStore store{prefs, secrets};

    std::unique_ptr<TerminalSimulator> terminal(std::chrono::milliseconds latency = {})
    {
        SimSettings settings;
        settings.password = kPassword;
        auto sim = std::make_unique<TerminalSimulator>(settings);
        sim->start();
        // The latency fault is set with an empty path, so it is not tied to one endpoint.
        if (latency.count() > 0)
            sim->setFault(QString(), SimFault{.latency = latency});
        return sim;
    }

    // Saves through the store, so the password goes wherever the store keeps secrets, and returns
    // the config for select.
    DeviceConfig saved(const QString& id, int port, const QString& password = kPassword)
    {
        DeviceConfig d;
        d.id = id;
        d.name = QStringLiteral("Terminal ") + id;
        d.host = QStringLiteral("127.0.0.1");
        d.port = port;
        d.password = password;
        runTask(store.upsert(d));
        return d;
    }

    std::unique_ptr<DeviceSession> controller()
    {
        return std::make_unique<DeviceSession>(store);
    }

    // A relocation search that finds nothing, counted in `searches`.
    static void findNothing(DeviceSession& ctl, int& searches)
    {
        // The counter is captured by reference, so it must outlive every search the session runs.
        ctl.setRelocator([&searches](DeviceConfig, std::vector<DeviceConfig>)
                             -> QCoro::Task<std::optional<DeviceConfig>> {
            ++searches;
            co_return std::nullopt;
        });
    }
};

} // namespace

TEST_F(ControllerFixture, StartUpChoosesTheRememberedOrTheOnlyTerminal)
{
    auto sim = terminal();
    struct Case {
        int savedCount;
        const char* remembered; // nullptr: nothing remembered
        const char* expected;   // nullptr: no terminal, All devices
    };
    // A remembered ID that is no longer saved counts as nothing remembered. One saved terminal is
    // still chosen, while two leave none and show All devices.
    const Case cases[] = {
        {1, nullptr, "a"}, {2, nullptr, nullptr}, {2, "b", "b"}, {2, "gone", nullptr},
        {1, "gone", "a"},  {0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Both stores are wiped per row so each starts with only its own entries; all entries
        // point at the same simulator.
        prefs->values.clear();
        secrets->secrets.clear();
        const char* ids[] = {"a", "b"};
        for (int i = 0; i < c.savedCount; ++i)
            saved(QString::fromLatin1(ids[i]), sim->port());
        if (c.remembered)
            prefs->values[QStringLiteral("last_connected_device_id")] =
                QString::fromLatin1(c.remembered);
        auto ctl = controller();
        runTask(ctl->init());
        EXPECT_TRUE(ctl->loaded());
        if (c.expected) {
            ASSERT_TRUE(ctl->config().has_value());
            EXPECT_EQ(ctl->config()->id, QString::fromLatin1(c.expected));
            // Choosing a terminal at start-up also connects to it.
            EXPECT_TRUE(ctl->connected()) << errorText(*ctl).toStdString();
        } else {
            EXPECT_FALSE(ctl->config().has_value());
        }
    }
}

TEST_F(ControllerFixture, FirstConnectionLearnsTheIdentityIntoTheSavedList)
{
    auto sim = terminal();
    saved(QStringLiteral("a"), sim->port());
    auto ctl = controller();
    runTask(ctl->init());
    ASSERT_TRUE(ctl->connected());
    // The first saved entry now carries the serial and MAC that connecting learned.
    const DeviceConfig stored = runTask(store.load()).front();
    EXPECT_FALSE(stored.serial.isEmpty());
    EXPECT_FALSE(stored.mac.isEmpty());
    EXPECT_EQ(ctl->devices().front().serial, stored.serial);
    // The saved list under devices_v1 does not contain the password text.
    EXPECT_FALSE(prefs->values.at(QStringLiteral("devices_v1")).toString().contains(kPassword));
}

TEST_F(ControllerFixture, LateAnswerFromAnAbandonedAttemptChangesNothing)
{
    // The first terminal answers after 600 ms, well after the second select completes.
    auto slow = terminal(std::chrono::milliseconds(600));
    auto fast = terminal();
    const DeviceConfig a = saved(QStringLiteral("a"), slow->port());
    const DeviceConfig b = saved(QStringLiteral("b"), fast->port());
    auto ctl = controller();
    runTask(ctl->reloadDevices());

    // This attempt is kept but not awaited, so it is still in flight when b is selected.
    auto first = ctl->select(a);
    runTask(ctl->select(b));
    ASSERT_TRUE(ctl->connected());
    const int generation = ctl->generation();
    // The slow terminal answers the abandoned attempt.
    ASSERT_TRUE(waitUntil([&] { return first.isReady(); }, std::chrono::seconds(5)));
    // The late answer leaves the session on b with no error and the same generation.
    EXPECT_EQ(ctl->config()->id, QStringLiteral("b"));
    EXPECT_TRUE(ctl->connected());
    EXPECT_FALSE(ctl->hasError());
    EXPECT_EQ(ctl->generation(), generation);
}

TEST_F(ControllerFixture, RejectedLoginIsNotRepeatedUntilRetry)
{
    auto sim = terminal();
    const DeviceConfig wrong = saved(QStringLiteral("a"), sim->port(), QStringLiteral("nope-1"));
    auto ctl = controller();
    runTask(ctl->select(wrong));
    EXPECT_TRUE(ctl->errorIsAuth());
    // The count of attempts left comes from the simulator's reply; a rejected login starts no
    // relocation search.
    EXPECT_EQ(errorText(*ctl), QStringLiteral("The device rejected the username or password. 4 "
                                               "attempts are left before the device locks the "
                                               "account."));
    EXPECT_FALSE(ctl->relocating());

    sim->clearRequests();
    // The same rejected credentials are refused again without a request; only retry goes back to
    // the terminal.
    runTask(ctl->select(wrong));
    EXPECT_TRUE(ctl->errorIsAuth());
    EXPECT_TRUE(sim->requests().empty()); // refused locally

    runTask(ctl->retry());
    EXPECT_TRUE(ctl->errorIsAuth());
    EXPECT_FALSE(sim->requests().empty()); // the retry went to the terminal
}

TEST_F(ControllerFixture, RefusalFromAnotherRunWaitsForTheExplicitRetry)
{
    AppServices::installForTests();
    auto sim = terminal();
    const DeviceConfig stale = saved(QStringLiteral("a"), sim->port(), QStringLiteral("nope-2"));
    // Records the credentials as rejected in the app services' preferences, as an earlier run
    // would leave them.
    RejectedLogins(AppServices::instance().prefs).add({stale.id, stale.username, stale.password});
    auto ctl = controller();
    runTask(ctl->select(stale));
    EXPECT_TRUE(ctl->errorIsAuth());
    EXPECT_EQ(errorText(*ctl), RejectedBeforeException::text());
    EXPECT_TRUE(sim->requests().empty());

    runTask(ctl->retry()); // "Try again anyway"
    // The retry makes exactly one login, which the simulator counts as failed.
    EXPECT_EQ(sim->failedLogins(), 1);
    EXPECT_TRUE(errorText(*ctl).startsWith(AuthFailedException::text()));
    // Resets the shared services; only EXPECT checks come before it, so it runs even when they
    // fail.
    AppServices::instance() = AppServices{};
}

TEST_F(ControllerFixture, UnreachableTerminalIsSearchedForOnceAndFollowed)
{
    auto sim = terminal();
    DeviceConfig moved = saved(QStringLiteral("a"), 1); // nothing listens on port 1
    auto ctl = controller();
    int searches = 0;
    // The relocator returns the same config with the simulator's port; the session reports
    // relocating while it runs.
    ctl->setRelocator([&](DeviceConfig config, std::vector<DeviceConfig>)
                          -> QCoro::Task<std::optional<DeviceConfig>> {
        ++searches;
        EXPECT_TRUE(ctl->relocating());
        co_return config.copyWith({.port = int(sim->port())});
    });
    runTask(ctl->init());
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(ctl->connected()) << errorText(*ctl).toStdString();
    EXPECT_FALSE(ctl->relocating());
    // The move is written back keeping the entry's id, name and password; only the port changes.
    const DeviceConfig stored = runTask(store.load()).front();
    EXPECT_EQ(stored.port, sim->port());
    EXPECT_EQ(stored.id, moved.id);
    EXPECT_EQ(stored.name, moved.name);
    EXPECT_EQ(stored.password, kPassword);
}

TEST_F(ControllerFixture, SearchAsksWithTheHandedOverPasswordAndNeverSavesIt)
{
    auto sim = terminal();
    saved(QStringLiteral("a"), 1, QString()); // the store holds no password for it
    auto ctl = controller();
    // The launch password names terminal a by its id.
    ctl->setLaunchPassword(LaunchPassword(QStringLiteral("a"), kPassword));
    QString asked;
    ctl->setRelocator([&](DeviceConfig config, std::vector<DeviceConfig>)
                          -> QCoro::Task<std::optional<DeviceConfig>> {
        asked = config.password;
        co_return config.copyWith({.port = int(sim->port())});
    });
    runTask(ctl->init());
    // The search gets the handed-over password, yet after the new port is saved the stored entry
    // still has none.
    EXPECT_EQ(asked, kPassword);
    EXPECT_TRUE(ctl->connected()) << errorText(*ctl).toStdString();
    const DeviceConfig stored = runTask(store.load()).front();
    EXPECT_EQ(stored.port, sim->port());
    EXPECT_EQ(stored.password, QString());
}

TEST_F(ControllerFixture, SearchThatFindsNothingReportsTheOriginalFailure)
{
    saved(QStringLiteral("a"), 1);
    auto ctl = controller();
    int searches = 0;
    findNothing(*ctl, searches);
    runTask(ctl->init());
    // One search that finds nothing. The error reported is the original reach failure naming the
    // saved host, and connecting is no longer set.
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(errorText(*ctl).startsWith(QStringLiteral("Can't reach 127.0.0.1")))
        << errorText(*ctl).toStdString();
    EXPECT_FALSE(ctl->connecting());
}

// The terminal is where it was saved and answered; only not with an answer. Searching the
// network would send the operator after a terminal that never moved.
TEST_F(ControllerFixture, TerminalThatAnswersOverTheOtherSchemeIsNotSearchedFor)
{
    // The simulator serves HTTPS while the entry is saved for plain HTTP.
    auto sim = std::make_unique<TerminalSimulator>(SimSettings{.password = kPassword, .https = true});
    sim->start();
    saved(QStringLiteral("a"), sim->port()); // saved as plain HTTP
    auto ctl = controller();
    int searches = 0;
    findNothing(*ctl, searches);
    runTask(ctl->init());
    // An answer arrived, so no search runs, and the error names the scheme mismatch.
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(errorText(*ctl), AnsweredBadlyError::overHttps());
}

TEST_F(ControllerFixture, DisconnectForgetsTheTerminal)
{
    auto sim = terminal();
    const DeviceConfig a = saved(QStringLiteral("a"), sim->port());
    auto ctl = controller();
    runTask(ctl->select(a));
    const int generation = ctl->generation();
    runTask(ctl->disconnect());
    // Disconnect raises the generation by exactly one, drops the service and erases the remembered
    // terminal.
    EXPECT_EQ(ctl->generation(), generation + 1);
    EXPECT_EQ(ctl->service(), nullptr);
    EXPECT_FALSE(prefs->values.contains(QStringLiteral("last_connected_device_id")));
}

// Every screen of a terminal shares its book; another terminal has its own, and a terminal
// used again gets the same book back, which its screens may still hold.
TEST_F(ControllerFixture, EachTerminalHasOneShiftBook)
{
    auto first = terminal();
    auto second = terminal();
    const DeviceConfig a = saved(QStringLiteral("a"), first->port());
    const DeviceConfig b = saved(QStringLiteral("b"), second->port());
    auto ctl = controller();
    // No book exists before a terminal is selected.
    EXPECT_EQ(ctl->shiftBook(), nullptr);
    runTask(ctl->select(a));
    ShiftBook* book = ctl->shiftBook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->deviceId(), a.id);
    EXPECT_EQ(ctl->shiftBook(), book);
    runTask(ctl->select(b));
    EXPECT_EQ(ctl->shiftBook()->deviceId(), b.id);
    runTask(ctl->select(a));
    // Returning to a gives back the same book pointer as the first selection.
    EXPECT_EQ(ctl->shiftBook(), book);
}

TEST_F(ControllerFixture, HealMovedUpdatesOnlyTheFirstMovedEntry)
{
    DeviceConfig a = saved(QStringLiteral("a"), 80);
    a.serial = QStringLiteral("SERIAL0001");
    runTask(store.upsert(a));
    auto ctl = controller();
    runTask(ctl->reloadDevices());
    const QString before = prefs->values.at(QStringLiteral("devices_v1")).toString();
    // A device found at the address a is already saved at changes nothing: false is returned and
    // the saved list string stays identical.
    EXPECT_FALSE(runTask(ctl->healMoved({QStringLiteral("127.0.0.1"), 80, false, {}, a.serial, {}})));
    EXPECT_EQ(prefs->values.at(QStringLiteral("devices_v1")).toString(), before);

    // A second entry shares a's serial; with two matches, only the first in the saved list is
    // moved to the new address.
    DeviceConfig twin = saved(QStringLiteral("b"), 81);
    twin.serial = a.serial;
    runTask(store.upsert(twin));
    runTask(ctl->reloadDevices());
    EXPECT_TRUE(runTask(ctl->healMoved({QStringLiteral("10.0.0.9"), 80, false, {}, a.serial, {}})));
    const auto stored = runTask(store.load());
    EXPECT_EQ(stored[0].host, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(stored[1].host, QStringLiteral("127.0.0.1"));
}

// The same serial can answer at a second address (a clone, one terminal on two networks): an
// entry that still answers where it is saved is never moved there, whether it is the connected
// one or not; once its address has gone quiet, it is.
TEST_F(ControllerFixture, HealMovedLeavesAnEntryWhoseAddressStillAnswers)
{
    auto sim = terminal();
    DeviceConfig a = saved(QStringLiteral("a"), sim->port());
    a.serial = QStringLiteral("VT-K1A3412024011599WRJ12345678"); // the simulator's own
    a.mac = QStringLiteral("02:5a:10:3c:7e:01");
    runTask(store.upsert(a));
    auto ctl = controller();
    runTask(ctl->reloadDevices());
    // A discovered device reporting a's serial and MAC at another address.
    const DiscoveredDevice twin{QStringLiteral("127.0.0.45"), 80, false, {}, a.serial, a.mac};
    const auto savedHost = [&]() -> QString {
        const auto stored = runTask(store.load());
        return stored.front().host + u':' + QString::number(stored.front().port);
    };
    const QString before = savedHost();

    // a's saved address still answers with that serial, so the entry is not moved even while it is
    // not connected.
    EXPECT_FALSE(runTask(ctl->healMoved(twin))) << "asked at its address, it answers as itself";
    runTask(ctl->select(a));
    ASSERT_TRUE(ctl->connected());
    EXPECT_FALSE(runTask(ctl->healMoved(twin))) << "connected and working";
    EXPECT_EQ(savedHost(), before);

    runTask(ctl->disconnect());
    // Destroying the simulator silences a's saved address; only then does healMoved move the entry
    // to the discovered address and port.
    sim.reset();
    EXPECT_TRUE(runTask(ctl->healMoved(twin)));
    EXPECT_EQ(savedHost(), QStringLiteral("127.0.0.45:80"));
}

TEST_F(ControllerFixture, SaysWhenPasswordsCannotBeKept)
{
    // A secret store built with false, which the session reports as not persistent; the fixture's
    // default store reports persistent.
    auto sessionOnly = std::make_shared<MemorySecretStore>(false);
    DeviceSession ctl(DeviceStore(prefs, sessionOnly));
    runTask(ctl.init());
    EXPECT_FALSE(ctl.secretsPersistent());
    EXPECT_TRUE(controller()->secretsPersistent());
}

TEST_F(ControllerFixture, HandedOverPasswordServesOnlyTheNamedTerminalWithoutOne)
{
    auto sim = terminal();
    struct Case {
        const char* stored;   // the store's password for terminal a
        const char* named;    // the terminal the launcher names
        bool twinName;        // terminal b carries a's name too
        const char* expected; // the password a's client gets
    };
    // The launch password is used only when a has no stored one and the named value matches a's id
    // or name without a twin. A stored password wins, as the Stored-1 row shows.
    const Case cases[] = {
        {"", "Terminal a", false, "Door-Pass1"}, {"", "a", false, "Door-Pass1"},
        {"Stored-1", "a", false, "Stored-1"},    {"", "b", false, ""},
        {"", "", false, ""},                     {"", "Terminal a", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.named) + " / " + c.stored);
        prefs->values.clear();
        secrets->secrets.clear();
        const DeviceConfig a =
            saved(QStringLiteral("a"), sim->port(), QString::fromLatin1(c.stored));
        DeviceConfig b = saved(QStringLiteral("b"), sim->port(), QStringLiteral("Other-1"));
        // Erases any secret held for a under pw_a, so a has no password at all.
        if (!*c.stored)
            secrets->secrets.erase(QStringLiteral("pw_a"));
        if (c.twinName) {
            // Only a list saved before names were unique holds twins.
            b.name = a.name;
            // The list is written as raw JSON, not through upsert, so that it holds two entries
            // with one name.
            prefs->values[QStringLiteral("devices_v1")] =
                QString::fromStdString(Json::array({a.toJson(), b.toJson()}).dump());
        }
        auto ctl = controller();
        ctl->setLaunchPassword(LaunchPassword(QString::fromLatin1(c.named), kPassword));
        QString given;
        // The factory records the password each client is built with, then builds a service with
        // certificate pinning keyed to that terminal's id.
        ctl->setServiceFactory([&](const DeviceConfig& config) {
            given = config.password;
            return std::make_shared<IsapiService>(
                config, AppServices::instance(), std::make_shared<PinnedCertificateTrust>(prefs, config.id));
        });
        runTask(ctl->reloadDevices());
        // devices().front() is a, the first entry saved.
        runTask(ctl->select(ctl->devices().front()));
        EXPECT_EQ(given, QString::fromLatin1(c.expected));
        // Only the simulator's password connects, so the Stored-1 row and the empty rows fail to
        // connect.
        EXPECT_EQ(ctl->connected(), given == kPassword) << errorText(*ctl).toStdString();
        // Connecting saves what it learned about the terminal; the handed-over password must not
        // travel along into the store.
        for (const auto& [key, secret] : secrets->secrets)
            EXPECT_NE(secret, kPassword) << key.toStdString();
        EXPECT_EQ(ctl->config()->password, QString::fromLatin1(c.stored));
    }
}

TEST(LaunchPasswordTest, IsTakenOutOfTheEnvironment)
{
    qputenv("VANTIRO_DEVICE", "Demo");
    qputenv("VANTIRO_PASSWORD", "Env-Pass1");
    // takeFromEnvironment reads both variables and unsets them.
    const LaunchPassword launch = LaunchPassword::takeFromEnvironment();
    // Nothing the program starts later may inherit the password.
    EXPECT_FALSE(qEnvironmentVariableIsSet("VANTIRO_PASSWORD"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("VANTIRO_DEVICE"));
    DeviceConfig demo;
    demo.id = QStringLiteral("1");
    demo.name = QStringLiteral("Demo");
    // The launch value names the entry by its name, so applyTo sets its password.
    EXPECT_EQ(launch.applyTo(demo, {demo}).password, QStringLiteral("Env-Pass1"));
}

TEST_F(ControllerFixture, SavedTerminalWithoutPasswordIsNeverLoggedInto)
{
    auto sim = terminal();
    const DeviceConfig a = saved(QStringLiteral("a"), sim->port(), QString());
    auto ctl = controller();
    QSignalSpy asked(ctl.get(), &DeviceSession::passwordNeeded);
    // A passwordless entry makes init emit passwordNeeded with the entry id and send no request.
    runTask(ctl->init());
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(sim->failedLogins(), 0);
    EXPECT_FALSE(ctl->connected());
    EXPECT_EQ(errorText(*ctl), PasswordMissingException::text());
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.front().front().toString(), a.id);

    // Trying again asks for the password again rather than sending an empty one.
    runTask(ctl->retry());
    EXPECT_EQ(asked.count(), 2);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(ControllerFixture, AdoptingASavedEntryConnectsNewAndReconnectsCurrent)
{
    auto sim = terminal();
    const DeviceConfig a = saved(QStringLiteral("a"), sim->port());
    const DeviceConfig b = saved(QStringLiteral("b"), sim->port());
    auto ctl = controller();
    runTask(ctl->reloadDevices());
    runTask(ctl->select(a));
    ASSERT_TRUE(ctl->connected());

    // Edited elsewhere: another saved terminal stays as it is.
    int generation = ctl->generation();
    // Adopting a saved entry other than the current one leaves the session and its generation
    // untouched.
    runTask(ctl->adoptSaved(b.id));
    EXPECT_EQ(ctl->generation(), generation);
    EXPECT_EQ(ctl->config()->id, a.id);

    // The current terminal renamed: reconnected under its new name.
    DeviceConfig renamed = a;
    renamed.name = QStringLiteral("Renamed");
    runTask(store.upsert(renamed));
    // Adopting the current entry after a rename reconnects with the saved data, raising the
    // generation.
    runTask(ctl->adoptSaved(a.id));
    EXPECT_GT(ctl->generation(), generation);
    EXPECT_EQ(ctl->config()->name, QStringLiteral("Renamed"));
    EXPECT_TRUE(ctl->connected());

    // A new terminal is connected to.
    saved(QStringLiteral("c"), sim->port());
    runTask(ctl->adoptSaved(QStringLiteral("c")));
    EXPECT_EQ(ctl->config()->id, QStringLiteral("c"));
    EXPECT_TRUE(ctl->connected());
}

// The connection stays (and the pages with it) while the terminal does not answer; the switcher
// reads the difference from `reachable`, which the next answered request turns back.
TEST_F(ControllerFixture, AnUnansweredRequestMarksTheTerminalUnreachableUntilOneIsAnswered)
{
    auto sim = terminal();
    const DeviceConfig a = saved(QStringLiteral("a"), sim->port());
    auto ctl = controller();
    runTask(ctl->select(a));
    ASSERT_TRUE(ctl->connected());
    EXPECT_TRUE(ctl->reachable());
    // The spy is attached after connecting, so only reachability changes from here on are counted.
    QSignalSpy changed(ctl.get(), &DeviceSession::changed);

    SimFault drop;
    drop.drop = true;
    // An empty path makes every request go unanswered.
    sim->setFault(QString(), drop);
    // The request fails with SocketError; reachable drops at once while the connection and service
    // remain.
    EXPECT_THROW(runTask(ctl->service()->deviceInfo()), SocketError);
    EXPECT_FALSE(ctl->reachable());
    EXPECT_TRUE(ctl->connected());
    // changed arrives later than the failure, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    EXPECT_THROW(runTask(ctl->service()->deviceInfo()), SocketError);
    EXPECT_FALSE(ctl->reachable());
    // Pending events are delivered so that a queued second notification would be counted; none
    // comes.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1); // told at each change only

    // A refusal is an answer too: the terminal is there.
    sim->clearFaults();
    SimFault refusal;
    refusal.serverError = true;
    // Only deviceInfo answers with a server error, which surfaces as DeviceException and restores
    // reachable.
    sim->setFault(QStringLiteral("/ISAPI/System/deviceInfo"), refusal);
    EXPECT_THROW(runTask(ctl->service()->deviceInfo()), DeviceException);
    EXPECT_TRUE(ctl->reachable());
    EXPECT_TRUE(waitUntil([&] { return changed.count() == 2; }));
}
