#include "app/isapi/discovery_service.h"

#include <QTimer>

DiscoveryService::DiscoveryService(QObject* parent)
    : QObject(parent)
{
}

DiscoveryService::~DiscoveryService() = default;

// Placeholder until the search lands: finds nothing and finishes on the next turn of the loop.
void DiscoveryService::discover()
{
    _running = true;
    QTimer::singleShot(0, this, [this] {
        _running = false;
        emit finished();
    });
}

void DiscoveryService::cancel() { }
