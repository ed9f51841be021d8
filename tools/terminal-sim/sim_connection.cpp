/*
 * Turns bytes from one TCP client into SimRequest values and writes each SimResponse back as
 * HTTP/1.1. readRequests pulls complete requests off _buffer through takeRequest and hands them to
 * the simulator one at a time. The _busy flag holds later pipelined requests in the buffer until
 * the SimReply sink fires; that sink calls write and then readRequests again. _closing stops any
 * further dispatch once the connection is ending, and fail answers unreadable input through write
 * and closes the connection.
 */
#include "tools/terminal-sim/sim_connection.h"

#include "tools/terminal-sim/sim_stream.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QTcpSocket>
#include <QUrl>

#include <cctype>

namespace {

// At most 64 KiB for the head and 32 MiB for a body; anything larger is refused instead of being
// buffered.
constexpr qsizetype maxHeaderBytes = 64 * 1024;
constexpr qsizetype maxBodyBytes = 32 * 1024 * 1024;

} // namespace

// The connection is a child of its socket, so it is destroyed along with the socket when the
// socket is deleted after disconnecting.
SimConnection::SimConnection(QTcpSocket* socket, TerminalSimulator* terminal)
    : QObject(socket), _socket(socket), _terminal(terminal)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &SimConnection::readRequests);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Handles any bytes that arrived before the readyRead connection was made.
    readRequests();
}

void SimConnection::readRequests()
{
    _buffer += _socket->readAll();
    // An answer given at once comes back through here; the loop below carries on instead.
    if (_dispatching)
        return;
    _dispatching = true;
    while (!_busy && !_closing && _terminal) {
        auto request = takeRequest();
        if (!request)
            break;
        // Only an explicit "close" ends the connection; a request without a Connection header
        // keeps it open.
        const bool keepAlive =
            request->header("connection").toLower() != "close";
        _busy = true;
        // A handler may keep the reply and answer after this object is gone; the guard turns such
        // a late answer into a no-op.
        QPointer<SimConnection> self(this);
        _terminal->handle(*request, SimReply([self, keepAlive](SimResponse response) {
            if (!self)
                return;
            self->_busy = false;
            if (response.dropConnection) {
                self->_closing = true;
                self->_socket->abort();
                return;
            }
            // An answer without Content-Length can only be ended by closing the connection, so
            // keep-alive is dropped for it.
            self->write(response, keepAlive && !response.withoutLength);
            // Serves the requests that were pipelined behind an answer given later.
            if (!self->_closing)
                self->readRequests();
        }));
    }
    _dispatching = false;
}

std::optional<SimRequest> SimConnection::takeRequest()
{
    // A request line starts with its method. Anything else (a TLS handshake sent to the HTTP
    // port, say) is refused at once, as the terminal's web server does, rather than waited on.
    if (!_buffer.isEmpty() && !std::isalpha(uchar(_buffer[0])) && _buffer[0] != '\r' &&
        _buffer[0] != '\n') {
        fail(400);
        return std::nullopt;
    }
    const qsizetype headEnd = _buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // If no blank line has appeared within 64 KiB, the head is treated as unreadable instead
        // of being waited on.
        if (_buffer.size() > maxHeaderBytes)
            fail(400);
        return std::nullopt;
    }
    // Lines are split on '\n' only, and trimmed() removes the '\r' from each. When a header name
    // repeats, the later value replaces the earlier one.
    const QList<QByteArray> lines = _buffer.left(headEnd).split('\n');
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    // The start line must have exactly three parts, e.g. "GET /a HTTP/1.1"; a space inside the
    // target makes four parts and gets a 400.
    if (start.size() != 3 || !start[2].startsWith("HTTP/1.")) {
        fail(400);
        return std::nullopt;
    }
    SimRequest request;
    request.method = start[0];
    request.target = start[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    if (!request.header("transfer-encoding").isEmpty()) {
        fail(411); // bodies arrive with a length from every client we serve
        return std::nullopt;
    }
    bool lengthOk = true;
    const QByteArray lengthText = request.header("content-length");
    // Examples: "abc" fails to convert and gets 400; "-5" also gets 400; a value above 32 MiB gets
    // 413; a missing header means no body.
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > maxBodyBytes) {
        fail(lengthOk && length > 0 ? 413 : 400);
        return std::nullopt;
    }
    // Example: if the head ends at offset 100 and Content-Length is 10, the buffer must hold 114
    // bytes before the request is taken.
    if (_buffer.size() < headEnd + 4 + length) {
        // curl holds larger bodies back until the server invites them.
        if (request.header("expect").toLower() == "100-continue" && !_continued) {
            // Sent only once per request. The flag is reset when the body is complete, so the next
            // request can get its own.
            _continued = true;
            _socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return std::nullopt;
    }
    _continued = false;
    request.body = _buffer.mid(headEnd + 4, length);
    // Leaves the next pipelined request, if there is one, at the front of the buffer.
    _buffer.remove(0, headEnd + 4 + length);

    // The target stays exactly as sent, while path and query come from the parsed URL.
    const QUrl url = QUrl::fromEncoded(request.target, QUrl::StrictMode);
    request.path = url.path();
    request.query = QUrlQuery(url);
    return request;
}

void SimConnection::write(const SimResponse& response, bool keepAlive)
{
    // The Server header comes from the terminal's settings, with a fixed fallback once the
    // terminal is gone.
    const QByteArray server = _terminal ? _terminal->settings().serverHeader : "webs";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\nServer: " + server + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (!response.stream) {
        if (!response.withoutLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    }
    // The stream's write and end callbacks hold the socket by QPointer, so parts that arrive after
    // the socket is deleted are dropped.
    if (response.stream) {
        // No length: the body ends only when the connection does.
        head += "Connection: close\r\n\r\n";
        _socket->write(head);
        _closing = true;
        QPointer<QTcpSocket> socket(_socket);
        response.stream->attach(
            [socket](const QByteArray& bytes) {
                if (socket)
                    socket->write(bytes);
            },
            [socket] {
                if (socket)
                    socket->disconnectFromHost();
            });
        return;
    }
    _socket->write(head);
    if (response.cutShort) {
        // Content-Length still announces the whole body; for example, a 1000-byte body is cut off
        // after 500 bytes.
        _socket->write(response.body.left(response.body.size() / 2));
        _closing = true;
        _socket->disconnectFromHost();
        return;
    }
    _socket->write(response.body);
    // disconnectFromHost writes out any queued bytes before it closes the connection.
    if (!keepAlive) {
        _closing = true;
        _socket->disconnectFromHost();
    }
}

void SimConnection::fail(int status)
{
    // After a bad request the rest of the buffer cannot be framed, so it is discarded and the
    // connection is closed.
    _buffer.clear();
    write(SimResponse::htmlError(status), false);
}
