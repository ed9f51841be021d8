/*
 * Tests NetworkScope, which turns the computer's own addresses, or a pinned text, into the list of
 * IPv4 hosts to scan. fromAddresses is expected to keep only the private ranges and scan the /24
 * around each. That scan leaves out the network and broadcast addresses and the computer's own.
 * pinned reads a comma-separated list of CIDR networks or "none", and throws std::invalid_argument
 * on anything else. current() takes its pin from an environment variable, and a pin that no local
 * interface carries scans nothing.
 */
#include "app/platform/network_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Turns addresses into text so that order, contains() and failure output work on readable strings.
QStringList texts(const QList<QHostAddress>& addresses)
{
    QStringList out;
    for (const QHostAddress& a : addresses)
        out << a.toString();
    return out;
}

// Builds QHostAddress values from Latin-1 literals, keeping the order given.
QList<QHostAddress> addresses(std::initializer_list<const char*> list)
{
    QList<QHostAddress> out;
    for (const char* a : list)
        out << QHostAddress(QString::fromLatin1(a));
    return out;
}

} // namespace

TEST(NetworkScope, ScansThePrivateSlash24sOfTheComputerWithoutItself)
{
    // Mixes the three private ranges with link-local, 100.64, loopback, public, 172.32 (outside
    // 172.16/12) and IPv6 link-local addresses; only the private three may yield networks.
    const NetworkScope scope = NetworkScope::fromAddresses(addresses(
        {"192.168.1.20", "169.254.7.7", "100.64.3.3", "127.0.0.1", "8.8.4.4", "10.0.0.5",
         "172.16.9.9", "172.32.0.1", "fe80::1"}));
    const QStringList candidates = texts(scope.candidates());
    // Each /24 has 254 hosts, .1 to .254, less the computer's own address: 3 × 253.
    ASSERT_EQ(candidates.size(), 3 * 253);
    EXPECT_EQ(candidates.first(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(candidates.at(252), QStringLiteral("192.168.1.254"));
    EXPECT_EQ(candidates.at(253), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(candidates.last(), QStringLiteral("172.16.9.254"));
    // Neither own addresses, the .0 and .255 ends, nor any host of an excluded range may appear.
    for (const char* absent : {"192.168.1.20", "10.0.0.5", "172.16.9.9", "192.168.1.0",
                               "192.168.1.255", "169.254.7.1", "100.64.3.1", "172.32.0.2"})
        EXPECT_FALSE(candidates.contains(QString::fromLatin1(absent))) << absent;
}

TEST(NetworkScope, TwoAddressesInOneNetworkScanItOnceWithoutEither)
{
    const NetworkScope scope = NetworkScope::fromAddresses(addresses({"10.1.2.3", "10.1.2.4"}));
    const QStringList candidates = texts(scope.candidates());
    EXPECT_EQ(candidates.size(), 252);
    EXPECT_FALSE(candidates.contains(QStringLiteral("10.1.2.4")));
}

TEST(NetworkScope, PinnedScopes)
{
    struct Case {
        const char* text;
        int count;          // candidates
        const char* first;  // first candidate, nullptr when none
    };
    const Case cases[] = {
        {"127.0.0.0/24", 254, "127.0.0.1"},          // a network by its own address
        {"10.77.0.1/24", 253, "10.77.0.2"},          // the computer's own address left out
        {"10.77.0.1/16", 253, "10.77.0.2"},          // wider networks: only the /24 around it
        {"10.77.0.9/29", 5, "10.77.0.10"},           // narrower ones as they are
        {"127.0.0.0/24, 10.77.0.1/24", 254 + 253, "127.0.0.1"},
        {"none", 0, nullptr},
    };
    // Every readable pin, "none" included, reports isPinned().
    for (const Case& c : cases) {
        const NetworkScope scope = NetworkScope::pinned(QString::fromLatin1(c.text));
        EXPECT_TRUE(scope.isPinned());
        const QStringList candidates = texts(scope.candidates());
        EXPECT_EQ(candidates.size(), c.count) << c.text;
        // Only "none" has no first candidate, so value(0) is not compared there.
        if (c.first) {
            EXPECT_EQ(candidates.value(0), QString::fromLatin1(c.first)) << c.text;
        }
    }
}

TEST(NetworkScope, UnreadablePinScopesToNothing)
{
    // Refused texts: empty, an address without a prefix, a host name, a prefix over 32, an IPv6
    // network, and a trailing comma.
    for (const char* text : {"", "127.0.0.1", "localhost/24", "10.0.0.1/33", "::1/128", "none,"})
        EXPECT_THROW(NetworkScope::pinned(QString::fromLatin1(text)), std::invalid_argument)
            << text;
    // Unreadable, or a network that no interface here carries (it would be reached through the
    // default route, out on the real network).
    for (const char* pin : {"10.0.0.1", "10.254.253.1/24"}) {
        qputenv("VANTIRO_NETWORKS", pin);
        const NetworkScope scope = NetworkScope::current();
        EXPECT_TRUE(scope.isPinned()) << pin;
        EXPECT_TRUE(scope.candidates().isEmpty()) << pin;
        EXPECT_TRUE(scope.interfaces().isEmpty()) << pin;
    }
    // Every computer carries the loopback network, so this pin scans all 254 hosts.
    qputenv("VANTIRO_NETWORKS", "127.0.0.0/24");
    EXPECT_EQ(NetworkScope::current().candidates().size(), 254);
}

TEST(NetworkScope, PinnedLoopbackSpeaksOnlyOnTheLoopbackInterface)
{
    // A loopback pin limits interfaces() to exactly one, the loopback interface.
    const QList<QNetworkInterface> interfaces =
        NetworkScope::pinned(QStringLiteral("127.0.0.0/24")).interfaces();
    ASSERT_EQ(interfaces.size(), 1);
    EXPECT_TRUE(interfaces.first().flags().testFlag(QNetworkInterface::IsLoopBack));
}
