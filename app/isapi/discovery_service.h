#pragma once

#include "app/isapi/device_locator.h"

#include <QObject>

// Finds terminals on the computer's networks: by their multicast answer and by probing every
// address of each network in scope. Each address is reported at most once per search.
class DiscoveryService : public QObject {
    Q_OBJECT

public:
    explicit DiscoveryService(QObject* parent = nullptr);
    ~DiscoveryService() override;

    // Starts a search; a search already running is cancelled first. `found` follows for each
    // terminal as it is found, then `finished` once both ways of searching have ended.
    virtual void discover();
    // Stops the search at its next check; `finished` still follows.
    virtual void cancel();
    bool running() const { return _running; }

signals:
    void found(const DiscoveredDevice& device);
    // Addresses probed so far of all that will be probed (for a progress line).
    void progress(int probed, int total);
    void finished();

private:
    bool _running = false;
};
