/*
 * Builds the IPv4 ranges that discovery may probe, either from the addresses of the interfaces
 * that are up or from the pinned list in VANTIRO_NETWORKS. Every network passes through add(),
 * which narrows it to at most a /24 and records the given address as the computer's own.
 * keepCarried() then trims a pinned list to the networks that some live interface sits in.
 * candidates() expands the ranges into single addresses, and interfaces() picks the up interfaces
 * that hold an address inside a range.
 */
#include "app/platform/network_scope.h"

#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcScope, "vantiro.discovery", QtInfoMsg)

namespace {

bool isPrivate(quint32 a)
{
    const quint32 first = a >> 24, second = (a >> 16) & 0xff;
    return first == 10 || (first == 192 && second == 168) ||
           (first == 172 && second >= 16 && second <= 31);
}

bool contains(const NetworkScope::Network& n, quint32 address)
{
    return address >= n.first - 1 && address <= n.last + 1;
}

} // namespace

NetworkScope NetworkScope::current()
{
    if (qEnvironmentVariableIsSet("VANTIRO_NETWORKS")) {
        const QString text = qEnvironmentVariable("VANTIRO_NETWORKS");
        try {
            NetworkScope scope = pinned(text);
            scope.keepCarried();
            return scope;
        } catch (const std::invalid_argument& e) {
            qCWarning(lcScope) << "VANTIRO_NETWORKS" << e.what() << "- searching no network";
            NetworkScope none;
            // An empty scope marked as pinned makes candidates() and interfaces() return nothing,
            // instead of falling back to the interfaces.
            none._pinned = true;
            return none;
        }
    }
    QList<QHostAddress> addresses;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags().testFlag(QNetworkInterface::IsUp))
            for (const QNetworkAddressEntry& e : i.addressEntries())
                addresses << e.ip();
    return fromAddresses(addresses);
}

NetworkScope NetworkScope::pinned(const QString& text)
{
    NetworkScope scope;
    scope._pinned = true;
    // The word none gives a pinned scope with no networks, which, unlike an empty list, is not an
    // error.
    if (text.trimmed() == QLatin1String("none"))
        return scope;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(QLatin1Char('/'));
        bool ok = parts.size() == 2;
        const QHostAddress address(parts.value(0));
        const int prefix = parts.value(1).toInt(&ok);
        if (!ok || address.protocol() != QAbstractSocket::IPv4Protocol || prefix < 1 || prefix > 32)
            throw std::invalid_argument("needs ADDRESS/PREFIX items or none, not '" +
                                        item.toStdString() + "'");
        scope.add(address.toIPv4Address(), prefix);
    }
    // Commas with nothing between them are skipped, so ',,' or an empty value reaches this point
    // with no networks and is refused.
    if (scope._networks.empty())
        throw std::invalid_argument("is empty");
    return scope;
}

NetworkScope NetworkScope::fromAddresses(const QList<QHostAddress>& addresses)
{
    NetworkScope scope;
    for (const QHostAddress& a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && isPrivate(a.toIPv4Address()))
            scope.add(a.toIPv4Address(), 24);
    return scope;
}

// A network wider than a /24 is searched only in the /24 of the computer's address: a wider
// sweep would take minutes and reach far beyond the terminals beside the computer.
void NetworkScope::add(quint32 address, int prefix)
{
    const int bits = std::max(prefix, 24);
    const quint32 mask = bits == 32 ? 0xffffffffu : ~((1u << (32 - bits)) - 1);
    const quint32 network = address & mask;
    Network n{address, network + 1, (network | ~mask) - 1};
    // With /31 or /32, first is set above last, so the range is empty and candidates() skips it,
    // while contains() still matches the address itself.
    if (bits >= 31)
        n = Network{address, address, address - 1}; // nothing to probe beside the computer
    _networks.push_back(n);
}

// A pinned network that none of the computer's interfaces carries would be reached through the
// default route, which leads to the real network: such a pin is a mistake (a test run outside
// its namespace) and is searched not at all.
void NetworkScope::keepCarried()
{
    std::vector<quint32> carried;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags().testFlag(QNetworkInterface::IsUp))
            for (const QNetworkAddressEntry& e : i.addressEntries())
                if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    carried.push_back(e.ip().toIPv4Address());
    // A network is kept when an IPv4 address of any up interface lies in it or on its network or
    // broadcast address; every other network is dropped with a warning.
    std::erase_if(_networks, [&](const Network& n) {
        const bool kept = std::any_of(carried.begin(), carried.end(),
                                      [&](quint32 a) { return contains(n, a); });
        if (!kept)
            qCWarning(lcScope).noquote()
                << "VANTIRO_NETWORKS names" << QHostAddress(n.own).toString()
                << "which no interface of this computer carries - not searched";
        return !kept;
    });
}

QList<QHostAddress> NetworkScope::candidates() const
{
    QList<QHostAddress> out;
    // Several addresses on one /24 give networks with the same range; done makes sure each range
    // is expanded only once.
    std::vector<std::pair<quint32, quint32>> done;
    for (const Network& n : _networks) {
        const std::pair range{n.first, n.last};
        if (std::find(done.begin(), done.end(), range) != done.end())
            continue;
        done.push_back(range);
        for (quint32 a = n.first; a <= n.last && a >= n.first; ++a) {
            const bool own = std::any_of(_networks.begin(), _networks.end(),
                                         [a](const Network& m) { return m.own == a; });
            if (!own)
                out << QHostAddress(a);
        }
    }
    return out;
}

QList<QNetworkInterface> NetworkScope::interfaces() const
{
    QList<QNetworkInterface> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!i.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress ip = e.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const bool inScope =
                std::any_of(_networks.begin(), _networks.end(), [&](const Network& n) {
                    return contains(n, ip.toIPv4Address());
                });
            if (inScope) {
                out << i;
                break;
            }
        }
    }
    return out;
}
