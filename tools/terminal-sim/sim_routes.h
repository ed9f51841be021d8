#pragma once

#include "tools/terminal-sim/sim_http.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>

// The simulated terminal's paths. A later `add` for the same method and path replaces the
// earlier one, so a module can take over a path another module answers more simply. A path that
// ends in "*" matches every path with that prefix (photo downloads); exact paths win.
class SimRoutes {
public:
    void add(QByteArray method, QString path, SimHandler handler);
    // For the common case of a handler that answers at once.
    void answer(QByteArray method, QString path,
                std::function<SimResponse(const SimRequest&)> handler);

    // The handler for a request; none when the path is unknown. `pathKnown` tells an unknown
    // path (404 page) from a known path asked with another method (405).
    const SimHandler* find(const QByteArray& method, const QString& path, bool* pathKnown) const;

private:
    std::map<std::pair<QString, QByteArray>, SimHandler> _exact;
    std::map<std::pair<QString, QByteArray>, SimHandler> _prefixed;
};
