/*
 * Tests the rules DeviceLocator uses to decide that a terminal found on the network is a saved
 * entry, and how a saved entry is updated from what a terminal reports. The serial and MAC
 * comparisons are pure functions checked against tables. sameDevice combines them according to
 * which identifiers the entry already knows. withIdentity and movedTo return updated copies of a
 * DeviceConfig rather than changing the saved one.
 */
#include "app/isapi/device_locator.h"

#include <gtest/gtest.h>

TEST(DeviceLocator, RecognisesTheSameTerminal)
{
    struct Case {
        const char* a;
        const char* b;
        bool serial;
        bool mac;
    };
    // Tail matching needs at least 8 characters on both sides: the 7-character 1234567 is too
    // short, while the 9-character L12345678 is enough. In the MAC row both comparisons ignore
    // case and the dash or colon separator. Empty values never match, not even each other.
    const Case cases[] = {
        {"DS-K1T341AMF20220101V030000ENG1234567", "1234567", false, false}, // tail too short
        {"DS-K1T341AMF20220101V030000ENGL12345678", "L12345678", true, false},
        {"ab-12-cd-34-ef-56", "AB:12:CD:34:EF:56", true, true},
        {"AB12", "XAB12", false, false}, // the tail rule needs 8 characters on both sides
        {"", "", false, false},
        {"", "64-db-8b-08-cf-45", false, false},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromLatin1(c.a), b = QString::fromLatin1(c.b);
        EXPECT_EQ(DeviceLocator::sameSerial(a, b), c.serial) << c.a << " / " << c.b;
        EXPECT_EQ(DeviceLocator::sameMac(a, b), c.mac) << c.a << " / " << c.b;
    }
}

TEST(DeviceLocator, IdentityAndMoveKeepWhatTheEntryKnows)
{
    DeviceConfig saved;
    saved.id = QStringLiteral("1");
    saved.name = QStringLiteral("Gate");
    saved.host = QStringLiteral("10.0.0.5");
    saved.password = QStringLiteral("pw");
    saved.serial = QStringLiteral("SER1");

    DeviceInfo info;
    info.mac = QStringLiteral("aa-bb");
    // withIdentity fills in what the report carries and keeps saved fields the report leaves
    // empty; applying it a second time changes nothing.
    const DeviceConfig learned = DeviceLocator::withIdentity(saved, info);
    EXPECT_EQ(learned.serial, QStringLiteral("SER1")); // an empty report erases nothing
    EXPECT_EQ(learned.mac, QStringLiteral("aa-bb"));
    EXPECT_EQ(DeviceLocator::withIdentity(learned, info), learned);

    // Host, port 443, the HTTPS flag, a fourth field left empty, then serial and MAC.
    DiscoveredDevice found{QStringLiteral("10.0.0.77"), 443, true, {}, QStringLiteral("OTHER"),
                           QStringLiteral("cc-dd")};
    // movedTo takes address, port, scheme and MAC from the found terminal, but keeps the saved
    // serial even though the found one differs, along with the password and name.
    const DeviceConfig moved = DeviceLocator::movedTo(saved, found);
    EXPECT_EQ(moved.host, QStringLiteral("10.0.0.77"));
    EXPECT_EQ(moved.port, 443);
    EXPECT_TRUE(moved.https);
    EXPECT_EQ(moved.serial, QStringLiteral("SER1"));
    EXPECT_EQ(moved.mac, QStringLiteral("cc-dd"));
    EXPECT_EQ(moved.password, saved.password);
    EXPECT_EQ(moved.name, saved.name);
}

// A clone answers with the serial it copied: where the entry knows serial and MAC, a found
// terminal is the entry's only when both match; where it knows one, that one decides.
TEST(DeviceLocator, EntryKnowingSerialAndMacNeedsBoth)
{
    const QString serial = QStringLiteral("DS-K1T341AMF20220101V030000ENGL12345678");
    const QString mac = QStringLiteral("aa-bb-cc-00-00-01");
    struct Case {
        const char* what;
        QString savedSerial;
        QString savedMac;
        QString foundSerial;
        QString foundMac;
        bool same;
    };
    // A short found serial still matches the long saved one by its tail, and the MAC matches
    // across case and separator. When the entry knows both identifiers, a missing one on the found
    // side fails the match; when it knows neither, nothing matches.
    const Case cases[] = {
        {"both match", serial, mac, QStringLiteral("L12345678"),
         QStringLiteral("AA:BB:CC:00:00:01"), true},
        {"clone with another MAC", serial, mac, serial, QStringLiteral("aa-bb-cc-00-00-99"), false},
        {"serial only, MAC unknown", serial, mac, serial, {}, false},
        {"MAC only, serial unknown", serial, mac, {}, mac, false},
        {"another serial, same MAC", serial, mac, QStringLiteral("OTHER-SERIAL-0001"), mac, false},
        {"entry knows the serial", serial, {}, serial, QStringLiteral("aa-bb-cc-00-00-99"), true},
        {"entry knows the MAC", {}, mac, QStringLiteral("OTHER-SERIAL-0001"), mac, true},
        {"entry knows neither", {}, {}, serial, mac, false},
    };
    for (const Case& c : cases) {
        DeviceConfig saved;
        saved.serial = c.savedSerial;
        saved.mac = c.savedMac;
        // Designated initializers leave the found port and scheme at their defaults; only host,
        // serial and MAC matter here.
        const DiscoveredDevice found{.host = QStringLiteral("127.0.0.9"), .serial = c.foundSerial,
                                     .mac = c.foundMac};
        EXPECT_EQ(DeviceLocator::sameDevice(saved, found), c.same) << c.what;
    }
}
