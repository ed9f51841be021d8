#pragma once

#include "tools/terminal-sim/sim_http.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <optional>

class QTcpSocket;
class TerminalSimulator;

// One client connection: parses HTTP/1.1 requests, hands them to the simulator one at a time and
// writes the answers. Connections are kept alive unless the client asks otherwise; requests that
// arrive while an answer is pending wait in the buffer.
class SimConnection : public QObject {
    Q_OBJECT

public:
    SimConnection(QTcpSocket* socket, TerminalSimulator* terminal);

private:
    void readRequests();
    // A complete request at the front of the buffer, removed from it; none when more bytes are
    // needed. Sets `_broken` with an answer when the request cannot be read.
    std::optional<SimRequest> takeRequest();
    void write(const SimResponse& response, bool keepAlive);
    void fail(int status);

    QTcpSocket* _socket;
    QPointer<TerminalSimulator> _terminal;
    QByteArray _buffer;
    bool _busy = false;
    bool _closing = false;
    bool _dispatching = false;
    bool _continued = false; // "100 Continue" sent for the request being read
};
