// Discovery and relocation as an operator sees them, in a network of namespaces that the test
// builds: `vantiro` in the computer's namespace, terminals in their own.

#include "tests/isapi/namespace_network.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>

namespace {

// Used both in the terminals' password file and as the tool's password unless a test passes
// another.
const QString kPassword = QStringLiteral("Net-Pass1");

// Each test gets a fresh network and HOME and XDG directories inside its own temporary directory,
// so saved devices do not carry over between tests.
struct NamespaceFixture : ::testing::Test {
    std::unique_ptr<NamespaceNetwork> net;
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    void SetUp() override
    {
        // Skips instead of failing where namespaces cannot be made, for example when not running
        // as root.
        if (const auto reason = NamespaceNetwork::unavailable())
            GTEST_SKIP() << reason->toStdString();
        net = std::make_unique<NamespaceNetwork>();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral(".local/share")));
        // The network given to the tool is the computer's own bridge subnet, the one the terminals
        // sit in.
        env.insert(QStringLiteral("VANTIRO_NETWORKS"),
                   QString::fromLatin1(NamespaceNetwork::computerAddress));
        env.insert(QStringLiteral("VANTIRO_PASSWORD"), kPassword);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // The terminals read their password from this file, passed to each through
        // --password-file.
        QFile file(dir.filePath(QStringLiteral("password")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPassword.toUtf8());
    }

    // A simulated terminal with its own identity at 10.77.0.N; its MAC ends in the serial's last
    // two digits.
    int terminal(const QString& ns, int lastByte, const QString& serial,
                 const QString& sadp = QStringLiteral("plain"), int port = 80,
                 const QStringList& extra = {})
    {
        // The seed file is named after the serial, so terminals within one test need distinct
        // serials.
        const QString seed = dir.filePath(serial + QStringLiteral(".json"));
        QFile file(seed);
        file.open(QIODevice::WriteOnly);
        file.write(nlohmann::json{{"device",
                                   {{"info",
                                     {{"deviceName", "Door"},
                                      {"model", "VT-K1A341"},
                                      {"serialNumber", serial.toStdString()},
                                      // A terminal keeps its MAC wherever it moves.
                                      {"macAddress",
                                       "02:5a:10:3c:7e:" + serial.right(2).toStdString()}}}}}}
                       .dump()
                       .c_str());
        file.close();
        // Returns only once the terminal prints "listening on", so callers can reach it right
        // away; the handle is for stop().
        return net->start(ns, QStringLiteral(VANTIRO_TERMINAL_PATH),
                          QStringList{QStringLiteral("--listen"),
                           NamespaceNetwork::address(lastByte) + QLatin1Char(':') + QString::number(port),
                           QStringLiteral("--allow-remote"), QStringLiteral("--password-file"),
                           dir.filePath(QStringLiteral("password")), QStringLiteral("--seed"), seed,
                           QStringLiteral("--sadp-answer"), sadp} + extra,
                          QStringLiteral("listening on"));
    }

    // Starts a helper peer under python3 whose first argument picks its role; it counts as started
    // once it prints "ready".
    int fake(const QString& ns, const QStringList& args)
    {
        return net->start(ns, QStringLiteral("python3"),
                          QStringList{QStringLiteral(VANTIRO_FAKE_PEERS)} + args,
                          QStringLiteral("ready"));
    }

    // Runs the tool in the computer namespace with the fixture environment, replacing only the
    // password.
    NamespaceNetwork::Result vantiro(const QStringList& args,
                                     const QString& password = kPassword)
    {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("VANTIRO_PASSWORD"), password);
        return net->run(net->computer(), QStringLiteral(VANTIRO_CLI_PATH), args, e);
    }

    // Looks the name up in the JSON device list; an unknown name gives a null JSON value.
    nlohmann::json savedEntry(const QString& name)
    {
        const auto list = vantiro({QStringLiteral("--json"), QStringLiteral("devices"), QStringLiteral("list")});
        for (const auto& d : nlohmann::json::parse(list.out.toStdString()))
            if (d.value("name", "") == name.toStdString())
                return d;
        return nullptr;
    }
};

} // namespace

TEST_F(NamespaceFixture, DiscoverReportsEachTerminalOnceAndNothingElse)
{
    // On a port the address scan does not probe: found by their multicast answer alone.
    terminal(net->addTerminal(11), 11, QStringLiteral("VT-K1A3412024SN0000000011"),
             QStringLiteral("plain"), 8000);
    terminal(net->addTerminal(12), 12, QStringLiteral("VT-K1A3412024SN0000000012"),
             QStringLiteral("padded"), 8000); // fragmented on the way
    // Found by its web server alone.
    terminal(net->addTerminal(15), 15, QStringLiteral("VT-K1A3412024SN0000000015"),
             QStringLiteral("encrypted"));
    // Found both ways, reported once.
    terminal(net->addTerminal(16), 16, QStringLiteral("VT-K1A3412024SN0000000016"));
    // The router role listens on port 80 yet must not appear in the results.
    fake(net->addTerminal(13), {QStringLiteral("router"), NamespaceNetwork::address(13), QStringLiteral("80")});
    // This peer answers only by multicast, with a serial ending in 14.
    fake(net->addTerminal(14), {QStringLiteral("sadp-only"), NamespaceNetwork::address(14),
                                QStringLiteral("VT-K1A3412024SN0000000014")});

    // With --json the output is one JSON object per line.
    const auto result = vantiro({QStringLiteral("--json"), QStringLiteral("discover")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    std::map<std::string, nlohmann::json> byHost;
    for (const QString& line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto device = nlohmann::json::parse(line.toStdString());
        // emplace fails on a host seen before, so a terminal reported twice fails here.
        EXPECT_TRUE(byHost.emplace(device["host"], device).second) << line.toStdString();
    }
    struct Expected {
        int n;
        int port;
        const char* serial;
    };
    // Whichever way found it first, a terminal carries what its multicast answer said.
    for (const Expected e : {Expected{11, 8000, "VT-K1A3412024SN0000000011"},
                             Expected{12, 8000, "VT-K1A3412024SN0000000012"},
                             Expected{14, 80, "VT-K1A3412024SN0000000014"}, Expected{15, 80, ""},
                             Expected{16, 80, "VT-K1A3412024SN0000000016"}}) {
        // Host 15 answered only through its web server, so its serial is expected empty; hosts 11
        // and 12 keep port 8000.
        const std::string host = NamespaceNetwork::address(e.n).toStdString();
        ASSERT_TRUE(byHost.contains(host)) << host << "\n" << result.out.toStdString();
        EXPECT_EQ(byHost[host]["serial"], e.serial) << host;
        EXPECT_EQ(byHost[host]["port"], e.port) << host;
        EXPECT_EQ(byHost[host]["https"], false) << host;
    }
    // The MAC is printed with dashes: the seed's 02:5a:10:3c:7e:11 for the serial ending 11 comes
    // out as 02-5a-10-3c-7e-11.
    EXPECT_EQ(byHost[NamespaceNetwork::address(11).toStdString()]["mac"], "02-5a-10-3c-7e-11");
    EXPECT_FALSE(byHost.contains(NamespaceNetwork::address(13).toStdString())); // the router
    // Five terminals and nothing more: the router is left out.
    EXPECT_EQ(byHost.size(), 5u);
}

// Their web servers answer the scan long before their multicast answers come: each is still
// printed once, with the serial, MAC and model that only the multicast answer tells, and never
// with the Digest realm as its model.
TEST_F(NamespaceFixture, DiscoverCarriesTheIdentityOfTerminalsTheScanFoundFirst)
{
    // Each terminal's multicast answer is held back by 2500, giving the port-80 scan time to find
    // all three first.
    const QStringList late{QStringLiteral("--sadp-delay"), QStringLiteral("2500")};
    for (int n : {21, 22, 23})
        terminal(net->addTerminal(n), n,
                 QStringLiteral("VT-K1A3412024SN00000000") + QString::number(n),
                 QStringLiteral("plain"), 80, late);

    // Both output forms must merge the late answers into the entries already found.
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "json" : "text");
        const QStringList args = json ? QStringList{QStringLiteral("--json"), QStringLiteral("discover")}
                                      : QStringList{QStringLiteral("discover")};
        const auto result = vantiro(args);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
        for (const QString& line : lines) {
            if (!json) {
                EXPECT_TRUE(line.contains(QLatin1String("VT-K1A341"))) << line.toStdString();
                // Text lines are not parsed, so only substrings are checked: the serial prefix
                // ending in 2 matches 21, 22 and 23.
                EXPECT_TRUE(line.contains(QLatin1String("VT-K1A3412024SN000000002")))
                    << line.toStdString();
                EXPECT_TRUE(line.contains(QLatin1String("02-5a-10-3c-7e-2"))) << line.toStdString();
                continue;
            }
            const auto device = nlohmann::json::parse(line.toStdString());
            const std::string n = device["host"].get<std::string>().substr(8);
            EXPECT_EQ(device["serial"], "VT-K1A3412024SN00000000" + n) << line.toStdString();
            EXPECT_EQ(device["mac"], "02-5a-10-3c-7e-" + n) << line.toStdString();
            EXPECT_EQ(device["model"], "VT-K1A341") << line.toStdString();
        }
    }
}

// Terminal 12 takes the same password, so matching by password alone would wrongly pick it; only
// the learned serial may identify the moved terminal.
TEST_F(NamespaceFixture, SavedTerminalThatMovedIsFollowedByItsSerialOnly)
{
    const QString gateNs = net->addTerminal(11);
    int gate = terminal(gateNs, 11, QStringLiteral("VT-K1A3412024SN0000000011"));
    // Takes the same password, but is another terminal.
    terminal(net->addTerminal(12), 12, QStringLiteral("VT-K1A3412024SN0000000012"));

    ASSERT_EQ(vantiro({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Gate"),
                       QStringLiteral("--host"), NamespaceNetwork::address(11)})
                  .exitCode,
              0);
    ASSERT_EQ(vantiro({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Side"),
                       QStringLiteral("--host"), NamespaceNetwork::address(12)})
                  .exitCode,
              0);
    // The first connection learns the serial that finds it again later.
    ASSERT_EQ(vantiro({QStringLiteral("--device"), QStringLiteral("Gate"), QStringLiteral("info")}).exitCode, 0);
    const nlohmann::json before = savedEntry(QStringLiteral("Gate"));
    EXPECT_EQ(before["serial"], "VT-K1A3412024SN0000000011");

    // A wrong password is the terminal's answer, not a sign that it moved.
    const auto wrong = vantiro({QStringLiteral("--device"), QStringLiteral("Side"), QStringLiteral("info")},
                               QStringLiteral("Wrong-Pass1"));
    // The wrong password ends the run with exit code 3, and no search for the device starts.
    EXPECT_EQ(wrong.exitCode, 3) << wrong.err.toStdString();
    EXPECT_FALSE(wrong.err.contains(QLatin1String("Looking for"))) << wrong.err.toStdString();

    net->stop(gate);
    net->moveTerminal(gateNs, 11, 21);
    gate = terminal(gateNs, 21, QStringLiteral("VT-K1A3412024SN0000000011"));
    const auto moved = vantiro({QStringLiteral("--device"), QStringLiteral("Gate"), QStringLiteral("--json"),
                                QStringLiteral("info")});
    ASSERT_EQ(moved.exitCode, 0) << moved.err.toStdString();
    // Progress messages go to standard error, which keeps standard output pure JSON for the parse
    // below.
    EXPECT_TRUE(moved.err.contains(QLatin1String("Looking for Gate"))) << moved.err.toStdString();
    EXPECT_TRUE(moved.err.contains(QLatin1String("Found Gate at 10.77.0.21:80"))) << moved.err.toStdString();
    EXPECT_EQ(nlohmann::json::parse(moved.out.toStdString())["serial"], "VT-K1A3412024SN0000000011");
    const nlohmann::json after = savedEntry(QStringLiteral("Gate"));
    EXPECT_EQ(after["host"], "10.77.0.21");
    EXPECT_EQ(after["port"], 80);
    // The saved entry is updated in place: id and username stay, and only host and port change.
    EXPECT_EQ(after["id"], before["id"]);
    EXPECT_EQ(after["username"], before["username"]);

    // Gone altogether: the other terminal takes the password but is not taken for it.
    net->stop(gate);
    const auto gone = vantiro({QStringLiteral("--device"), QStringLiteral("Gate"), QStringLiteral("info")});
    // Exit code 1 when nothing answers with the saved serial, even though terminal 12 accepts the
    // password.
    EXPECT_EQ(gone.exitCode, 1) << gone.err.toStdString();
    // The last known address stays saved after a failed search.
    EXPECT_EQ(savedEntry(QStringLiteral("Gate"))["host"], "10.77.0.21");
}
