#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

#include <vector>

// Which IPv4 networks discovery may probe, and on which interfaces it may send its multicast
// probe. By default the computer's own private networks; VANTIRO_NETWORKS pins it to a list of
// the computer's own addresses with their prefix ("10.77.0.1/24,127.0.0.0/24") or to "none",
// so that tests, benchmarks and demos never reach a real network.
class NetworkScope {
public:
    struct Network {
        quint32 own = 0;     // the computer's address on it (the network's own address when
                             // pinned by its network, which is never probed anyway)
        quint32 first = 0;   // first and last address that may be probed
        quint32 last = 0;
    };

    // VANTIRO_NETWORKS when set, else the computer's interfaces. A value that cannot be read
    // scopes to nothing: a typo must not widen a pinned search to the real networks.
    static NetworkScope current();
    // "none", or comma-separated ADDRESS/PREFIX; throws std::invalid_argument otherwise.
    static NetworkScope pinned(const QString& text);
    // The computer's private addresses (10/8, 172.16/12, 192.168/16), each standing for its /24.
    static NetworkScope fromAddresses(const QList<QHostAddress>& addresses);

    const std::vector<Network>& networks() const { return _networks; }
    bool isPinned() const { return _pinned; }
    // Every address to probe, network by network in the order found; the computer's own
    // addresses and each network's own and broadcast address are left out.
    QList<QHostAddress> candidates() const;
    // The interfaces that carry an address of a pinned network: the only ones the multicast
    // probe may use. Unpinned, the probe goes where the system routes it.
    QList<QNetworkInterface> interfaces() const;

private:
    void add(quint32 address, int prefix);
    void keepCarried();

    std::vector<Network> _networks;
    bool _pinned = false;
};
