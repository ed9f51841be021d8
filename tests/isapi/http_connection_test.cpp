/*
 * Tests how HttpConnection decides whether a second request may reuse the connection the first
 * answer arrived on, and that it times out a TLS handshake that hangs. ScriptedServer listens on a
 * free localhost port, counts accepted connections and buffers each socket's input. For every
 * complete request head it writes the next scripted answer, and closes the socket after that
 * answer if the script says so. Each parameterised case sends two requests over one HttpConnection
 * and reads the server's connection count: 1 means the second request reused the first connection,
 * 2 means a fresh one was opened.
 */
#include "app/isapi/http_connection.h"

#include "app/errors.h"
#include "app/isapi/answered_badly.h"
#include "tests/support/run_task.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <deque>

using testing_support::runTask;

namespace {

struct Scripted {
    QByteArray bytes;
    bool close = false; // the server closes the connection after these bytes
};

// Answers each request, on whichever connection it comes, with the next scripted bytes.
class ScriptedServer {
public:
    // Listening on LocalHost with no port picks any free one; url() reads it back through
    // serverPort().
    explicit ScriptedServer(std::deque<Scripted> script) : _script(std::move(script))
    {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            // One newConnection signal can stand for several queued connections, so all of them
            // are drained.
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                ++connections;
                // The socket is the context of both connections, so they end when the socket is
                // deleted.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
            }
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(_server.serverPort()) +
                    QStringLiteral("/ISAPI/System/time"));
    }
    int connections = 0;

private:
    // A request counts as complete at the blank line ending its head; request bodies are not read,
    // and the GET requests sent here have none. The buffer is kept per socket because a head may
    // arrive in several reads.
    void answer(QTcpSocket* socket)
    {
        QByteArray& buffer = _buffers[socket];
        buffer += socket->readAll();
        // Several requests already buffered each get an answer in turn; once the script is empty,
        // leftover bytes stay in the buffer.
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0 && !_script.empty();) {
            buffer.remove(0, end + 4);
            const Scripted next = _script.front();
            _script.pop_front();
            socket->write(next.bytes);
            if (next.close) {
                // Nothing more is written once this socket is closing; later requests must come on
                // a new connection.
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QTcpServer _server;
    std::deque<Scripted> _script;
    std::map<QTcpSocket*, QByteArray> _buffers;
};

enum class Outcome { Answer, CutShort, NotHttp };

struct ConnectionCase {
    const char* name;
    Scripted first;
    Outcome outcome;
    QByteArray body;     // of the first answer
    int connections;     // after the second request
};

void PrintTo(const ConnectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Connection : public ::testing::TestWithParam<ConnectionCase> {};

// What the first answer leaves behind decides whether the second request may use the same
// connection; a broken answer is never taken for a short one.
TEST_P(Connection, KeepsOnlyAConnectionLeftInStep)
{
    const ConnectionCase& c = GetParam();
    // The second answer is a well-formed 6-byte body, so it succeeds on whichever connection
    // carries it.
    const Scripted second{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond"};
    ScriptedServer server({c.first, second});
    HttpConnection connection(nullptr);
    // Both time limits are 5 seconds and the body limit is 1 << 20, which is 1048576 bytes.
    const ExchangeLimits limits{std::chrono::seconds(5), std::chrono::seconds(5), 1 << 20};
    const auto send = [&] {
        return runTask(connection.exchange({"GET", server.url(), {}, std::nullopt}, limits));
    };

    switch (c.outcome) {
    case Outcome::Answer:
        EXPECT_EQ(send().body, c.body);
        break;
    case Outcome::CutShort:
        EXPECT_THROW(send(), AnsweredBadlyError);
        break;
    case Outcome::NotHttp:
        EXPECT_THROW(send(), HttpClientError);
        break;
    }
    // The second request must succeed whatever happened to the first.
    EXPECT_EQ(send().body, QByteArray("second"));
    EXPECT_EQ(server.connections, c.connections);
}

// Chunked keeps the connection in step, giving 1 connection. A body with no length runs to the
// close, and an explicit close also forces a new connection. In BytesNobodyAskedFor the extra
// bytes after the 2-byte body would be taken as the next answer if the connection were reused, so
// it is dropped. CutShort announces 10 bytes but sends 4 before closing and must fail instead of
// passing as a short answer; an SSH banner is not HTTP at all.
INSTANTIATE_TEST_SUITE_P(
    Answers, Connection,
    ::testing::Values(
        ConnectionCase{"Chunked",
                       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
                       Outcome::Answer, "abc", 1},
        ConnectionCase{"BodyToTheEnd", {"HTTP/1.1 200 OK\r\n\r\nall of it", true},
                       Outcome::Answer, "all of it", 2},
        ConnectionCase{"ConnectionClose",
                       {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok",
                        true},
                       Outcome::Answer, "ok", 2},
        ConnectionCase{"BytesNobodyAskedFor",
                       {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 200 OK\r\n\r\n"},
                       Outcome::Answer, "ok", 2},
        ConnectionCase{"CutShort",
                       {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", true},
                       Outcome::CutShort, "", 2},
        ConnectionCase{"NotHttp", {"SSH-2.0-OpenSSH_9.2\r\n\r\n"}, Outcome::NotHttp, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A peer that takes the connection and then says nothing: the TLS handshake never ends, and the
// connection's own time-out (far below the request's) ends the wait.
TEST(ConnectionTimeOut, EndsAHandshakeThatHangs)
{
    // The server listens but never reads or writes, so the TLS handshake gets no reply.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    HttpConnection connection(nullptr);
    // The request limit is 60 s and the connection limit 200 ms; the 5 s given to runTask lies
    // between them, so only the 200 ms limit can end the wait in time.
    const ExchangeLimits limits{std::chrono::seconds(60), std::chrono::milliseconds(200), 1 << 20};
    const QUrl url(QStringLiteral("https://127.0.0.1:") + QString::number(silent.serverPort()) +
                   QStringLiteral("/ISAPI/System/deviceInfo"));
    EXPECT_THROW(runTask(connection.exchange({"GET", url, {}, std::nullopt}, limits),
                         std::chrono::seconds(5)),
                 TimeoutError);
}

} // namespace
