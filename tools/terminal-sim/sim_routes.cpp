/*
 * Keeps handlers in two maps keyed by path and method, one for exact paths and one for prefixes;
 * find looks in the exact map first.
 */
#include "tools/terminal-sim/sim_routes.h"

void SimRoutes::add(QByteArray method, QString path, SimHandler handler)
{
    if (path.endsWith(QLatin1Char('*'))) {
        path.chop(1);
        _prefixed[{path, method}] = std::move(handler);
    } else {
        _exact[{path, method}] = std::move(handler);
    }
}

void SimRoutes::answer(QByteArray method, QString path,
                       std::function<SimResponse(const SimRequest&)> handler)
{
    // Wraps a handler that answers at once so that its response goes straight out through the
    // reply.
    add(std::move(method), std::move(path),
        [handler = std::move(handler)](const SimRequest& request, SimReply reply) {
            reply.send(handler(request));
        });
}

const SimHandler* SimRoutes::find(const QByteArray& method, const QString& path,
                                  bool* pathKnown) const
{
    *pathKnown = false;
    // An empty method sorts first, so lower_bound lands on the path's first entry and the loop
    // walks every method registered for that path.
    for (auto it = _exact.lower_bound({path, QByteArray()});
         it != _exact.end() && it->first.first == path; ++it) {
        *pathKnown = true;
        if (it->first.second == method)
            return &it->second;
    }
    // A path that is known exactly never falls through to a prefix, even when it is asked with the
    // wrong method.
    if (*pathKnown)
        return nullptr;
    // Prefixes are tried in map order, and the first one with a matching method wins.
    for (const auto& [key, handler] : _prefixed) {
        if (!path.startsWith(key.first))
            continue;
        *pathKnown = true;
        if (key.second == method)
            return &handler;
    }
    return nullptr;
}
