/*
 * Tests the simulated terminal's alert stream by reading it over a real TCP socket, as a client
 * would. The fixture starts the terminal, `open` connects and returns the head of the answer while
 * the rest stays buffered, and `parts` feeds the buffered bytes to a multipart reader. Scans are
 * put straight into the events module. The stream module's settings (form, pictures, cutAfter,
 * heartbeat, refusal) are set before each open.
 */
#include "app/isapi/multipart_reader.h"
#include "tests/support/run_task.h"
#include "tests/terminal_sim/sim_fixture.h"
#include "tools/terminal-sim/event_stream_module.h"
#include "tools/terminal-sim/events_module.h"

#include <QTcpSocket>

using testing_support::waitUntil;

namespace {

// The event stream as a client on the wire reads it: the answer's head, then parts.
class SimEventStreamTest : public SimTest {
protected:
    SimEventStreamTest() { terminal.start(); }

    EventStreamModule& stream() { return terminal.module<EventStreamModule>(); }

    // The head of the stream's answer ("" when none came); what follows waits in `socket`.
    QByteArray open()
    {
        // Drops any earlier connection so a loop of cases can reopen. The buffer and the reader
        // start fresh because each new stream begins with a new head and carries no half-read
        // part.
        socket.abort();
        _received.clear();
        _reader.emplace("MIME_boundary");
        socket.connectToHost(QStringLiteral("127.0.0.1"), terminal.port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write("GET /ISAPI/Event/notification/alertStream HTTP/1.1\r\nHost: t\r\n\r\n");
        // Waits for the blank line that ends the head, or for the terminal to close the socket. On
        // time-out the head is empty, so every startsWith check fails.
        if (!waitUntil([&] { return _received.contains("\r\n\r\n") || !socket.isOpen(); }))
            return {};
        const qsizetype end = _received.indexOf("\r\n\r\n");
        const QByteArray head = _received.left(end);
        // The four bytes of the blank line are removed too, so `_received` starts at the multipart
        // body.
        _received.remove(0, end + 4);
        return head;
    }

    // The parts that came within a second, up to `count`.
    std::vector<MultipartReader::Part> parts(std::size_t count)
    {
        std::vector<MultipartReader::Part> got;
        waitUntil([&] {
            // Each turn hands all bytes received so far to the reader, which keeps a half-received
            // part until the rest of it comes.
            for (auto& part : _reader->feed(std::exchange(_received, {})))
                got.push_back(std::move(part));
            return got.size() >= count;
        }, std::chrono::seconds(1));
        return got;
    }

    void scan(const char* employeeNo)
    {
        terminal.module<EventsModule>().add(QString::fromLatin1(employeeNo), QStringLiteral("Ann"),
                                            QDateTime::currentDateTime(), 5, 75);
    }

    QTcpSocket socket;

private:
    QByteArray _received;
    // Members are initialised in declaration order, so `socket` and `_received` already exist when
    // this connection is made, and every readyRead lands in the buffer.
    QMetaObject::Connection _reading =
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { _received += socket.readAll(); });
    std::optional<MultipartReader> _reader;
};

TEST_F(SimEventStreamTest, EachNewScanArrivesInTheFormOfTheFirmware)
{
    const struct {
        const char* name;
        EventStreamModule::Form form;
        bool pictures;
        const char* employeeField;
    } cases[] = {
        {"JSON", EventStreamModule::Form::json, false, "\"employeeNoString\": \"7\""},
        {"XML with pictures", EventStreamModule::Form::xml, true,
         "<employeeNoString>7</employeeNoString>"},
    };
    for (const auto& c : cases) {
        stream().form = c.form;
        stream().pictures = c.pictures;
        ASSERT_TRUE(open().startsWith("HTTP/1.1 200")) << c.name;
        // Waits until the terminal counts this stream as open, so that the scans below come after
        // the stream is registered.
        ASSERT_TRUE(waitUntil([&] { return stream().openStreams() == 1; })) << c.name;
        scan("7");
        scan("8");
        const auto got = parts(2);
        ASSERT_EQ(got.size(), 2u) << c.name; // the pictures are dropped by the reader
        EXPECT_TRUE(got[0].body.contains("AccessControllerEvent")) << c.name;
        EXPECT_TRUE(got[0].body.contains(c.employeeField)) << got[0].body.constData();
        // The second part is the scan of 8, so 7's number must not appear in it.
        EXPECT_FALSE(got[1].body.contains(c.employeeField)) << c.name;
        // Closes the stream so that the next case starts with no stream open.
        stream().cutAll();
    }
}

TEST_F(SimEventStreamTest, AStreamIsCutAfterItsParts)
{
    // Once two parts are sent the terminal closes the stream. The client sees the socket drop, and
    // the terminal then counts no open streams.
    stream().cutAfter = 2;
    ASSERT_TRUE(open().startsWith("HTTP/1.1 200"));
    ASSERT_TRUE(waitUntil([&] { return stream().openStreams() == 1; }));
    scan("1");
    scan("2");
    EXPECT_EQ(parts(2).size(), 2u);
    EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(stream().openStreams(), 0);
}

TEST_F(SimEventStreamTest, HeartbeatsComeWhileNobodyScans)
{
    // A 50 ms heartbeat means several heartbeats can come within the second that `parts` waits;
    // one is enough for the check.
    stream().setHeartbeat(std::chrono::milliseconds(50));
    ASSERT_TRUE(open().startsWith("HTTP/1.1 200"));
    const auto got = parts(1);
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(got[0].body.contains("heartBeat"));
}

TEST_F(SimEventStreamTest, FirmwareWithoutTheStreamRefusesIt)
{
    for (const int status : {404, 403}) {
        // With `refusal` set, the terminal answers the stream request with that status instead of
        // 200, and a reopened socket gets the next status.
        stream().refusal = status;
        const QByteArray statusLine = "HTTP/1.1 " + QByteArray::number(status);
        EXPECT_TRUE(open().startsWith(statusLine)) << status;
    }
}

} // namespace
