#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

class SimStream;

// One parsed HTTP/1.1 request as the simulated terminal received it.
struct SimRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent (what a digest "uri" must equal)
    QString path;      // decoded path without the query
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
    // The body parsed as JSON; a discarded value when it is not JSON.
    nlohmann::ordered_json json() const;
};

struct SimResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers, sent as given
    // Leave the body's length unannounced and close the connection after it (an old-style
    // answer; also how an oversized answer can hide its size).
    bool withoutLength = false;
    // Close the connection without any answer (a terminal that drops the request).
    bool dropConnection = false;
    // Announce the whole body, send half of it, then close the connection.
    bool cutShort = false;
    // A body that does not end (the event stream): the head goes out at once, the parts as they
    // come, and the connection serves nothing else.
    std::shared_ptr<SimStream> stream;

    static SimResponse json(const nlohmann::ordered_json& body, int status = 200);
    static SimResponse xml(QByteArray body, int status = 200);
    // The terminal's JSON refusal: statusCode, statusString, subStatusCode, errorCode, errorMsg.
    static SimResponse jsonError(int status, int statusCode, QString statusString,
                                 QString subStatusCode, QString errorMsg = {});
    // The terminal's XML ResponseStatus (success when statusCode is 1).
    static SimResponse xmlStatus(int status, int statusCode, QString statusString,
                                 QString subStatusCode);
    // The web server's HTML error page, as unknown paths get it.
    static SimResponse htmlError(int status);
    static SimResponse dropped();
};

QByteArray reasonPhrase(int status);

// The far end of one request. A handler answers through it at once or keeps it and answers
// later (a capture request waiting for a card); the connection waits meanwhile. Answering
// twice, or after the client went away, does nothing.
class SimReply {
public:
    using Sink = std::function<void(SimResponse)>;
    explicit SimReply(Sink sink) : _state(std::make_shared<State>(State{std::move(sink)})) {}

    void send(SimResponse response) const
    {
        if (!_state->sink)
            return;
        auto sink = std::exchange(_state->sink, nullptr);
        sink(std::move(response));
    }
    bool answered() const { return !_state->sink; }

private:
    struct State {
        Sink sink;
    };
    std::shared_ptr<State> _state;
};

using SimHandler = std::function<void(const SimRequest&, SimReply)>;
