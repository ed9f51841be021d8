/*
 * Exercises DeviceStore against in-memory preferences and an in-memory secret store. The device
 * list is serialized under the devices_v1 preference, each password is kept in the secret store
 * under pw_ plus the device id, and load joins the two back together. Every asynchronous store
 * call runs through runTask, so each step has finished before the assertions read the fakes
 * directly. The tests cover how upsert replaces entries by id and enforces unique names, how add
 * gives a colliding entry a fresh id, and how damaged JSON makes load throw. They also cover how
 * devicesNamed matches a name or an id, and how a new password or a removal clears matching
 * RejectedLogins entries.
 */
#include "app/isapi/rejected_logins.h"
#include "app/session/device_store.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

using testing_support::runTask;

namespace {

// Each test gets new fakes, and the store shares ownership of the same objects, so a test can seed
// prefs->values or inspect secrets->secrets directly.
struct StoreFixture : ::testing::Test {
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    // Members are initialized in declaration order, so the store must be declared after prefs and
    // secrets, or it would be built from pointers that are not yet set.
    DeviceStore store{prefs, secrets};

    static DeviceConfig device(const char* id, const char* password)
    {
        DeviceConfig d;
        d.id = QString::fromLatin1(id);
        d.name = d.host = QStringLiteral("10.0.0.") + d.id;
        d.password = QString::fromLatin1(password);
        return d;
    }
    // at() throws if nothing has been written under devices_v1, which turns a store that never
    // saved into a test failure.
    QString savedText() const { return prefs->values.at(QStringLiteral("devices_v1")).toString(); }
};

} // namespace

TEST_F(StoreFixture, PasswordsGoToTheSecureStoreOnly)
{
    runTask(store.upsert(device("1", "first-secret")));
    runTask(store.upsert(device("2", "second-secret")));
    // Both passwords contain "secret", so its absence from the serialized list shows that no
    // password text was written there.
    EXPECT_FALSE(savedText().contains(QStringLiteral("secret")));
    EXPECT_EQ(secrets->secrets.at(QStringLiteral("pw_1")), QStringLiteral("first-secret"));

    const auto loaded = runTask(store.load());
    ASSERT_EQ(loaded.size(), 2u);
    // load restores each password from the secret store and keeps insertion order, so index 1 is
    // device 2.
    EXPECT_EQ(loaded[1].password, QStringLiteral("second-secret"));

    // Removing a device must delete its secret as well as its list entry.
    runTask(store.remove(loaded[0]));
    EXPECT_FALSE(secrets->secrets.contains(QStringLiteral("pw_1")));
    EXPECT_EQ(runTask(store.load()).size(), 1u);
}

TEST_F(StoreFixture, UpsertReplacesInPlaceAndAppendsNewIds)
{
    for (const char* id : {"1", "2", "3"})
        runTask(store.upsert(device(id, "")));
    DeviceConfig changed = device("2", "new");
    changed.host = QStringLiteral("10.9.9.9");
    // The id matches an existing entry, so upsert overwrites device 2 at index 1 instead of
    // appending; the count stays at 3 and device 3 stays last.
    runTask(store.upsert(changed));
    const auto loaded = runTask(store.load());
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[1].host, QStringLiteral("10.9.9.9"));
    EXPECT_EQ(loaded[2].id, QStringLiteral("3"));
}

// Two programs adding in the same microsecond make the same id; the later one must not replace
// the other's terminal.
TEST_F(StoreFixture, AddingUnderATakenIdKeepsBothEntries)
{
    runTask(store.upsert(device("7", "first")));
    runTask(store.upsert(device("8", "")));
    DeviceConfig second = device("7", "second");
    second.name = QStringLiteral("Back door");
    // Unlike upsert, add must not overwrite: ids 7 and 8 are taken, so the entry is stored as 9,
    // and the returned config carries that id.
    const DeviceConfig saved = runTask(store.add(second));
    EXPECT_EQ(saved.id, QStringLiteral("9"));
    const auto loaded = runTask(store.load());
    ASSERT_EQ(loaded.size(), 3u);
    // The earlier device 7 keeps its own password, while the second password moves with its entry
    // to the new id.
    EXPECT_EQ(loaded[0].password, QStringLiteral("first"));
    EXPECT_EQ(loaded[2].name, QStringLiteral("Back door"));
    EXPECT_EQ(loaded[2].password, QStringLiteral("second"));
}

TEST_F(StoreFixture, MissingPasswordIsEmptyAndDamagedListFails)
{
    // An entry with no secret stored loads with an empty password instead of failing.
    prefs->values[QStringLiteral("devices_v1")] = QStringLiteral(R"([{"id":"5","host":"h"}])");
    EXPECT_EQ(runTask(store.load()).front().password, QString());

    // Text that is not JSON makes load throw, and so does valid JSON that is an object instead of
    // an array.
    prefs->values[QStringLiteral("devices_v1")] = QStringLiteral("{not json");
    EXPECT_ANY_THROW(runTask(store.load()));
    prefs->values[QStringLiteral("devices_v1")] = QStringLiteral(R"({"id":"5"})");
    EXPECT_ANY_THROW(runTask(store.load()));
}

TEST_F(StoreFixture, NamesAreUniqueIgnoringCaseAndBlanks)
{
    DeviceConfig front = device("1", "");
    front.name = QStringLiteral("Front door");
    runTask(store.upsert(front));
    DeviceConfig other = device("2", "");
    // Names are compared after trimming surrounding whitespace, including a tab, and without
    // regard to case, so each of these variants clashes with "Front door".
    for (const char* taken : {"Front door", " front DOOR ", "FRONT DOOR\t"}) {
        other.name = QString::fromUtf8(taken);
        EXPECT_THROW(runTask(store.upsert(other)), DeviceNameTaken) << taken;
    }
    // None of the rejected upserts added an entry.
    EXPECT_EQ(runTask(store.load()).size(), 1u);

    // A name that only begins with a taken name is accepted.
    other.name = QStringLiteral("Front door 2");
    EXPECT_NO_THROW(runTask(store.upsert(other)));
    front.name = QStringLiteral("FRONT DOOR"); // its own name, written differently
    // The clash check ignores the entry with the same id, so a device can be saved under its own
    // name written in another case.
    EXPECT_NO_THROW(runTask(store.upsert(front)));
}

TEST_F(StoreFixture, NamesPickOneEntryOrSayThatSeveralMatch)
{
    // A list saved before names were unique.
    prefs->values[QStringLiteral("devices_v1")] = QStringLiteral(
        R"([{"id":"1","name":"Gate","host":"a"},{"id":"2","name":" gate","host":"b"},)"
        R"({"id":"3","name":"Yard","host":"c"}])");
    // load does not enforce unique names, so a list holding "Gate" and " gate" still loads.
    const auto devices = runTask(store.load());
    // Joins the ids matched by devicesNamed with commas, giving an empty string when nothing
    // matches.
    const auto ids = [&](const char* nameOrId) {
        QStringList found;
        for (const DeviceConfig& d : devicesNamed(devices, QString::fromUtf8(nameOrId)))
            found << d.id;
        return found.join(QLatin1Char(','));
    };
    // "GATE" matches both entries by trimmed, case-folded name, in list order; "2" matches by id
    // and " yard " matches by name.
    EXPECT_EQ(ids("GATE"), QStringLiteral("1,2"));
    EXPECT_EQ(ids("2"), QStringLiteral("2"));
    EXPECT_EQ(ids(" yard "), QStringLiteral("3"));
    EXPECT_EQ(ids("Lobby"), QString());

    // Such an entry still learns its terminal's identity.
    DeviceConfig learned = devices[1];
    learned.serial = QStringLiteral("SN1");
    // Saving entry 2 with its name unchanged must not throw DeviceNameTaken, even though entry 1
    // already has a clashing name.
    EXPECT_NO_THROW(runTask(store.upsert(learned)));
}

TEST_F(StoreFixture, NewPasswordOrRemovalClearsWhatTheTerminalRefused)
{
    const DeviceConfig saved = device("1", "old");
    runTask(store.upsert(saved));
    // Built on the same prefs object that the store uses.
    RejectedLogins refused(prefs);
    // A refused login is identified by device id, username and password together.
    const RejectedLogins::Login old{saved.id, saved.username, saved.password};
    refused.add(old);

    runTask(store.upsert(saved.copyWith({.host = QStringLiteral("10.0.0.9")})));
    EXPECT_TRUE(refused.contains(old)) << "the password did not change";
    // Only a changed password clears the refusal.
    runTask(store.upsert(saved.copyWith({.password = QStringLiteral("new")})));
    EXPECT_FALSE(refused.contains(old));

    // The refusal is recorded again so that removal can be checked on its own.
    refused.add(old);
    runTask(store.remove(saved));
    EXPECT_FALSE(refused.contains(old));
}
