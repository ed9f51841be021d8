#pragma once

#include "app/isapi/device_locator.h"
#include "app/isapi/sadp.h"
#include "app/platform/network_scope.h"

#include <QObject>

#include <chrono>
#include <memory>

// Finds terminals on the computer's networks: by their multicast answer and by probing every
// address of each network in scope. Each address is reported at most once per search.
class DiscoveryService : public QObject {
    Q_OBJECT

public:
    // Where and how to search. Tests move the ports off the privileged ones and shorten waits.
    struct Options {
        NetworkScope scope = NetworkScope::current();
        quint16 sadpPort = Sadp::port;
        int sadpSends = 3;
        std::chrono::milliseconds sadpInterval{2000};
        int httpPort = 80;
        int httpsPort = 443;
        // Probes in flight are twice this: each address is asked over HTTP and HTTPS at once.
        int workers = 48;
    };

    explicit DiscoveryService(QObject* parent = nullptr);
    explicit DiscoveryService(Options options, QObject* parent = nullptr);
    ~DiscoveryService() override;

    // Starts a search; a search already running is cancelled first. `found` follows for each
    // terminal as it is found, then `finished` once both ways of searching have ended.
    virtual void discover();
    // Stops the search at its next check; `finished` still follows.
    virtual void cancel();
    bool running() const { return _running; }

    struct Search; // the state of one search, shared by its coroutines

signals:
    void found(const DiscoveredDevice& device);
    // A terminal already reported by its web server, whose multicast answer came later with the
    // serial number, MAC address and model that the web server does not tell. Carries the
    // reported terminal with them added, so that a saved terminal that moved can still be
    // recognised.
    void identified(const DiscoveredDevice& device);
    // The multicast search is over: no terminal found so far gains an identity any more.
    void multicastEnded();
    // Addresses probed so far of all that will be probed (for a progress line).
    void progress(int probed, int total);
    void finished();

private:
    friend struct Search;
    void _report(Search& search, const DiscoveredDevice& device);

    Options _options;
    std::shared_ptr<Search> _search;
    bool _running = false;
};
