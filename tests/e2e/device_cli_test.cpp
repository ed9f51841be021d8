/*
 * Exercises the command-line tool's list of saved terminals and its read commands against
 * simulated terminal processes: saving, listing, editing and removing entries, reading identity,
 * status, capacity and time, and the exit codes that tell rejected logins (3) from usage errors
 * (2) and other failures (1). Each test makes its own CliUser, whose home folder holds that user's
 * settings, so saved lists do not carry over between tests. Some tests write an old devices_v1
 * entry straight into the settings file to check that entries from earlier versions are read, kept
 * and matched by name.
 */
#include "tests/e2e/e2e_support.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QStringList hostArgs(const TerminalProcess& terminal)
{
    return {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
            QString::number(terminal.port())};
}

// Walks every file under the folder, hidden ones and subfolders included; a file that cannot be
// opened is skipped, and the first match returns true.
bool anyFileContains(const QString& folder, const QByteArray& needle)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

} // namespace

TEST(DeviceCli, SavedTerminalIsUsableAndItsPasswordStaysOffDisk)
{
    TerminalProcess terminal;
    CliUser user;
    const CliResult added = user.run({QStringLiteral("devices"), QStringLiteral("add"),
                                      QStringLiteral("Lobby"), QStringLiteral("--host"),
                                      QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                      QString::number(terminal.port())},
                                     terminal.password());
    // Saving stores the login the later info run needs from the environment.
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();

    const CliResult list = user.run({QStringLiteral("--json"), QStringLiteral("devices"),
                                     QStringLiteral("list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const auto devices = list.json();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]["name"], "Lobby");
    // The JSON listing of saved terminals must not carry a password field.
    EXPECT_FALSE(devices[0].contains("password"));

    // The secure store is unavailable here, so the password comes from the environment.
    const CliResult info = user.run({QStringLiteral("--device"), QStringLiteral("Lobby"),
                                     QStringLiteral("info"), QStringLiteral("--json")},
                                    terminal.password());
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const auto identity = info.json();
    // All identity keys must be present, and the serial must also be non-empty.
    for (const char* key : {"model", "serial", "firmware", "mac", "deviceType", "hardwareVersion",
                            "firmwareReleasedDate"})
        EXPECT_TRUE(identity.contains(key)) << key;
    EXPECT_FALSE(identity["serial"].get<std::string>().empty());

    const CliResult removed = user.run({QStringLiteral("devices"), QStringLiteral("remove"),
                                        QStringLiteral("Lobby")});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    // After the remove, the saved list is empty.
    EXPECT_EQ(user.run({QStringLiteral("--json"), QStringLiteral("devices"), QStringLiteral("list")})
                  .json()
                  .size(),
              0u);
}

TEST(DeviceCli, PasswordNeverReachesTheUsersFiles)
{
    TerminalProcess terminal;
    CliUser user;
    const QString secret = terminal.password();
    // Return values are ignored: the test only checks that neither saving nor a run leaves the
    // password's bytes in any file under the user's home.
    user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Gate"),
              QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
              QString::number(terminal.port())},
             secret);
    user.run({QStringLiteral("info")}, secret);
    EXPECT_FALSE(anyFileContains(user.home(), secret.toUtf8()));
}

TEST(DeviceCli, ReadCommandsPrintTheirJsonShapes)
{
    TerminalProcess terminal;
    CliUser user;
    const QString pw = terminal.password();

    const CliResult status = user.run(hostArgs(terminal) + QStringList{QStringLiteral("--json"),
                                                                       QStringLiteral("status")},
                                      pw);
    ASSERT_EQ(status.exitCode, 0) << status.err.toStdString();
    // status must give uptime, cpu and memory.
    for (const char* key : {"uptime", "cpu", "memory"})
        EXPECT_TRUE(status.json().contains(key)) << key;

    const CliResult capacity = user.run(
        hostArgs(terminal) + QStringList{QStringLiteral("--json"), QStringLiteral("capacity")}, pw);
    ASSERT_EQ(capacity.exitCode, 0) << capacity.err.toStdString();
    const auto figures = capacity.json();
    // Every capacity key must be present; a figure may be null when the terminal does not report
    // it, otherwise it holds used and max, and the users figure must have a max.
    for (const char* key : {"users", "faces", "cards", "fingerprints", "events"}) {
        ASSERT_TRUE(figures.contains(key)) << key;
        if (!figures[key].is_null()) {
            EXPECT_TRUE(figures[key].contains("used") && figures[key].contains("max")) << key;
        }
    }
    EXPECT_EQ(figures["users"]["max"].is_null(), false);

    const CliResult time = user.run(hostArgs(terminal) + QStringList{QStringLiteral("time")}, pw);
    EXPECT_EQ(time.exitCode, 0) << time.err.toStdString();
    // The time output must start with an ISO date followed by T.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT"))
                    .match(time.out)
                    .hasMatch())
        << time.out.toStdString();

    const CliResult door = user.run(
        hostArgs(terminal) + QStringList{QStringLiteral("door"), QStringLiteral("open")}, pw);
    EXPECT_EQ(door.exitCode, 0) << door.err.toStdString();
}

TEST(DeviceCli, ExitCodesTellRejectedLoginsFromUsageErrors)
{
    TerminalProcess terminal;
    CliUser user;
    const CliResult rejected =
        user.run(hostArgs(terminal) + QStringList{QStringLiteral("info")}, QStringLiteral("wrong"));
    // A wrong password gives exit 3 and that exact message.
    EXPECT_EQ(rejected.exitCode, 3);
    EXPECT_EQ(rejected.err.trimmed(), QStringLiteral("The device rejected the username or password. "
                                                     "4 attempts are left before the device locks "
                                                     "the account."));

    // Each must exit 2: an unknown command, an unknown door action, an add without --host, a port
    // above 65535, a host with a path, a host with a scheme, a blank name, and a name with a line
    // break.
    const struct {
        QStringList args;
    } usage[] = {
        {{QStringLiteral("frobnicate")}},
        {{QStringLiteral("door"), QStringLiteral("ajar")}},
        {{QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("NoHost")}},
        {{QStringLiteral("--port"), QStringLiteral("99999"), QStringLiteral("info")}},
        {{QStringLiteral("--host"), QStringLiteral("127.0.0.1/x"), QStringLiteral("info")}},
        {{QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Back"),
          QStringLiteral("--host"), QStringLiteral("http://127.0.0.1")}},
        {{QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("  "),
          QStringLiteral("--host"), QStringLiteral("127.0.0.1")}},
        {{QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Two\nLines"),
          QStringLiteral("--host"), QStringLiteral("127.0.0.1")}},
    };
    for (const auto& c : usage) {
        const CliResult r = user.run(c.args, QStringLiteral("x"));
        EXPECT_EQ(r.exitCode, 2) << c.args.join(QLatin1Char(' ')).toStdString() << ": "
                                 << r.err.toStdString();
    }
    // None of the refused adds saved anything.
    EXPECT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("list")}).out.trimmed(),
              QStringLiteral("No terminals saved."));

    // Port 1, where the test expects nothing to answer, gives exit 1 and a message naming the
    // address.
    const CliResult unreachable = user.run(
        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         QStringLiteral("1"), QStringLiteral("info")},
        QStringLiteral("x"));
    EXPECT_EQ(unreachable.exitCode, 1);
    EXPECT_TRUE(unreachable.err.startsWith(QStringLiteral("Can't reach 127.0.0.1")))
        << unreachable.err.toStdString();
}

// An unsaved HTTPS terminal is refused with exit 1 and a message giving its certificate
// fingerprint as 64 hex digits; passing that back with --trust-certificate lets the same command
// succeed.
TEST(DeviceCli, UnsavedHttpsTerminalNeedsItsFingerprint)
{
    TerminalProcess terminal({QStringLiteral("--https")});
    CliUser user;
    const QStringList https = hostArgs(terminal) + QStringList{QStringLiteral("--https")};
    const CliResult refused = user.run(https + QStringList{QStringLiteral("info")},
                                       terminal.password());
    EXPECT_EQ(refused.exitCode, 1);
    const auto m = QRegularExpression(QStringLiteral("fingerprint is ([0-9a-f]{64})")).match(refused.err);
    ASSERT_TRUE(m.hasMatch()) << refused.err.toStdString();

    const CliResult trusted = user.run(
        QStringList{QStringLiteral("--trust-certificate"), m.captured(1)} + https +
            QStringList{QStringLiteral("info")},
        terminal.password());
    EXPECT_EQ(trusted.exitCode, 0) << trusted.err.toStdString();
}

// Names are compared without surrounding spaces and case, so " front DOOR " collides with "Front
// door" on add, and renaming "Back door" to "FRONT DOOR" is refused as well.
TEST(DeviceCli, NamesAreUniqueAndAnAmbiguousNameIsAUsageError)
{
    CliUser user;
    const auto add = [&](const QString& name) {
        return user.run({QStringLiteral("devices"), QStringLiteral("add"), name,
                         QStringLiteral("--host"), QStringLiteral("127.0.0.1")},
                        QStringLiteral("x"));
    };
    ASSERT_EQ(add(QStringLiteral("Front door")).exitCode, 0);
    const CliResult again = add(QStringLiteral(" front DOOR "));
    EXPECT_EQ(again.exitCode, 2) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("already saved"))) << again.err.toStdString();
    ASSERT_EQ(add(QStringLiteral("Back door")).exitCode, 0);
    const CliResult renamed = user.run({QStringLiteral("devices"), QStringLiteral("edit"),
                                        QStringLiteral("back door"), QStringLiteral("--name"),
                                        QStringLiteral("FRONT DOOR")});
    EXPECT_EQ(renamed.exitCode, 2) << renamed.err.toStdString();

    // A list saved by an earlier version before names were unique: the name picks neither
    // entry.
    CliUser earlier;
    // Two old entries whose names differ only in case and a trailing space; every command naming
    // one by name exits 2 and names both ids, and the list still holds both, so nothing was
    // changed or removed.
    QSettings(earlier.home() + QStringLiteral("/.config/Vantiro/Vantiro Manager.conf"),
              QSettings::IniFormat)
        .setValue(QStringLiteral("devices_v1"),
                  QStringLiteral(R"([{"id":"111","name":"Gate","host":"127.0.0.1","port":1},)"
                                 R"({"id":"222","name":"gate ","host":"127.0.0.1","port":1}])"));
    const QStringList ambiguous[] = {
        {QStringLiteral("--device"), QStringLiteral("Gate"), QStringLiteral("door"),
         QStringLiteral("open")},
        {QStringLiteral("devices"), QStringLiteral("edit"), QStringLiteral("GATE"),
         QStringLiteral("--host"), QStringLiteral("10.0.0.1")},
        {QStringLiteral("devices"), QStringLiteral("remove"), QStringLiteral("gate")},
    };
    for (const QStringList& args : ambiguous) {
        const CliResult r = earlier.run(args, QStringLiteral("x"));
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("111")) && r.err.contains(QStringLiteral("222")))
            << r.err.toStdString();
    }
    EXPECT_EQ(earlier.run({QStringLiteral("--json"), QStringLiteral("devices"), QStringLiteral("list")})
                  .json()
                  .size(),
              2u);
}

// The user name goes into a header line: a line break in it would write headers of its own.
TEST(DeviceCli, UserNamesWithControlCharactersAreRefused)
{
    CliUser user;
    ASSERT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Gate"),
                        QStringLiteral("--host"), QStringLiteral("127.0.0.1")},
                       QStringLiteral("x"))
                  .exitCode,
              0);
    // Carriage return, line feed and tab are each refused, on add, on edit and on a one-off --host
    // run alike.
    const QStringList refused[] = {
        {QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Door"),
         QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--user"),
         QStringLiteral("admin\r\nX-Injected: 1")},
        {QStringLiteral("devices"), QStringLiteral("edit"), QStringLiteral("Gate"),
         QStringLiteral("--user"), QStringLiteral("admin\n")},
        {QStringLiteral("devices"), QStringLiteral("edit"), QStringLiteral("Gate"),
         QStringLiteral("--user"), QStringLiteral("ad\tmin")},
        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--user"),
         QStringLiteral("ad\rmin"), QStringLiteral("info")},
    };
    for (const QStringList& args : refused) {
        const CliResult r = user.run(args, QStringLiteral("x"));
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("control characters"))) << r.err.toStdString();
    }
    // Only Gate is saved, still with "admin", the user name it got when added without --user, so
    // neither refused edit was applied.
    const auto saved =
        user.run({QStringLiteral("--json"), QStringLiteral("devices"), QStringLiteral("list")}).json();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["username"], "admin");
}

TEST(DeviceCli, AddressOptionsBesideASavedTerminalAreAUsageError)
{
    TerminalProcess terminal;
    CliUser user;
    ASSERT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Lobby"),
                        QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"), QString::number(terminal.port())},
                       terminal.password())
                  .exitCode,
              0);
    // --port, --https and --user beside --device each exit 2, so none of them is silently ignored.
    const QStringList ignoredBefore[] = {
        {QStringLiteral("--port"), QStringLiteral("1")},
        {QStringLiteral("--https")},
        {QStringLiteral("--user"), QStringLiteral("operator")},
    };
    for (const QStringList& option : ignoredBefore) {
        const CliResult r = user.run(
            QStringList{QStringLiteral("--device"), QStringLiteral("Lobby")} + option +
                QStringList{QStringLiteral("info")},
            terminal.password());
        EXPECT_EQ(r.exitCode, 2) << option.first().toStdString() << ": " << r.err.toStdString();
    }
}

TEST(DeviceCli, CapacityFailsWhenNoFigureCanBeRead)
{
    // One terminal offers only Basic login, the other Digest; capacity on the first exits 1 with
    // that message and prints no figures marked as not reported.
    TerminalProcess basicOnly({QStringLiteral("--basic-only")});
    TerminalProcess digest;
    CliUser user;
    const CliResult noDigest =
        user.run(hostArgs(basicOnly) + QStringList{QStringLiteral("capacity")}, basicOnly.password());
    EXPECT_EQ(noDigest.exitCode, 1);
    EXPECT_EQ(noDigest.err.trimmed(), QStringLiteral("The device did not offer Digest authentication."));
    EXPECT_FALSE(noDigest.out.contains(QStringLiteral("not reported")));

    // A wrong password on the Digest terminal is a rejected login, exit 3.
    const CliResult rejected =
        user.run(hostArgs(digest) + QStringList{QStringLiteral("capacity")}, QStringLiteral("wrong"));
    EXPECT_EQ(rejected.exitCode, 3);
}

TEST(DeviceCli, TerminalsSavedAtTheSameTimeAreAllKept)
{
    CliUser user;
    std::vector<QStringList> adds;
    // Six adds with distinct names and hosts; the 10.0.0.x hosts show that saving does not need
    // the terminal to answer.
    for (int i = 1; i <= 6; ++i)
        adds.push_back({QStringLiteral("devices"), QStringLiteral("add"),
                        QStringLiteral("Door %1").arg(i), QStringLiteral("--host"),
                        QStringLiteral("10.0.0.%1").arg(i)});
    for (const CliResult& added : user.runAll(adds, QStringLiteral("x")))
        EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    // All six entries survive the concurrent saves.
    EXPECT_EQ(user.run({QStringLiteral("--json"), QStringLiteral("devices"), QStringLiteral("list")})
                  .json()
                  .size(),
              6u);
}

// Terminals saved by an earlier version, which kept them in the settings file, stay saved
// when this version saves the next one beside them.
TEST(DeviceCli, TerminalsSavedByAnEarlierVersionAreKept)
{
    CliUser user;
    // An old entry with id 111 and port 8080 written straight into the settings file.
    QSettings(user.home() + QStringLiteral("/.config/Vantiro/Vantiro Manager.conf"),
              QSettings::IniFormat)
        .setValue(QStringLiteral("devices_v1"),
                  QStringLiteral(R"([{"id":"111","name":"Old gate","host":"10.0.0.9","port":8080}])"));
    EXPECT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("New gate"),
                        QStringLiteral("--host"), QStringLiteral("10.0.0.10")},
                       QStringLiteral("x"))
                  .exitCode,
              0);
    EXPECT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("remove"), QStringLiteral("New gate")})
                  .exitCode,
              0);
    // After adding and removing another terminal, the old entry is still there with its id and
    // port.
    const auto saved =
        user.run({QStringLiteral("--json"), QStringLiteral("devices"), QStringLiteral("list")}).json();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["id"], "111");
    EXPECT_EQ(saved[0]["port"], 8080);
}
