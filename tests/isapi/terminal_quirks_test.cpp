// How the client copes with what real terminals do at the transport level: nonces taken only
// once, the other scheme on the port, answers cut short, user names that would break headers.
#include "app/isapi/digest_client.h"

#include "app/errors.h"
#include "app/isapi/answered_badly.h"
#include "app/error_text.h"
#include "tests/isapi/terminal_fixture.h"

#include <QTcpServer>
#include <QTcpSocket>

using testing_support::runTask;

namespace {

// A plain GET target for the tests that only need some authenticated request.
const QString deviceInfo = QStringLiteral("/ISAPI/System/deviceInfo");

class TerminalQuirks : public TerminalTest {
protected:
    int get(DigestClient& client, const TerminalSimulator& sim, const QString& path)
    {
        // Only the status is returned; refusals and transport failures arrive as exceptions thrown
        // by runTask.
        return runTask(client.send("GET", urlFor(sim, path))).status;
    }
};

TEST_F(TerminalQuirks, NonceTakenOnlyOnceCostsAtMostTwoMoreRequestsPerCall)
{
    auto& sim = startTerminal(SimSettings{.singleUseNonce = true});
    DigestClient client(QStringLiteral("admin"), password);
    std::vector<size_t> requestsPerCall;
    for (int call = 0; call < 4; ++call) {
        // Counting the simulator's request log before and after each call isolates that call's
        // requests from the earlier ones.
        const size_t before = sim.requests().size();
        EXPECT_EQ(get(client, sim, QStringLiteral("/ISAPI/System/time")), 200) << call;
        requestsPerCall.push_back(sim.requests().size() - before);
    }
    // The first call probes; each later one is refused with an empty challenge, probes for a
    // fresh one and goes again.
    EXPECT_EQ(requestsPerCall, (std::vector<size_t>{2, 3, 3, 3}));
    // Refusals caused by a used-up nonce must not be counted by the terminal as failed logins.
    EXPECT_EQ(sim.failedLogins(), 0);
}

TEST_F(TerminalQuirks, NonceTakenOnlyOnceStillRejectsAWrongPasswordInTwoRequests)
{
    auto& sim = startTerminal(SimSettings{.singleUseNonce = true});
    DigestClient client(QStringLiteral("admin"), QStringLiteral("wrong"));
    EXPECT_THROW(get(client, sim, deviceInfo), AuthFailedException);
    EXPECT_THROW(get(client, sim, deviceInfo), AuthFailedException);
    // The first call needs at least the probe and the signed attempt. With two requests in all,
    // the second call must throw without sending anything.
    EXPECT_EQ(sim.requests().size(), 2u);
}

// Answers every request on every connection with the next of `answers`, the last one again
// when they run out.
class ScriptedTerminal {
public:
    explicit ScriptedTerminal(std::vector<QByteArray> answers) : _answers(std::move(answers))
    {
        // Listens on any free localhost port; url() reads the chosen port back.
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            QTcpSocket* socket = _server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                _buffer += socket->readAll();
                // Each blank line ends one request head. Several heads arriving in one read are
                // answered in turn, and a partial head stays in the buffer until the rest arrives.
                while (_buffer.contains("\r\n\r\n")) {
                    _buffer.remove(0, _buffer.indexOf("\r\n\r\n") + 4);
                    // The index is clamped to the last answer. With {challenge, emptyChallenge},
                    // request 0 gets the challenge, and requests 1, 2 and later all get
                    // emptyChallenge.
                    socket->write(_answers[std::min(_served++, _answers.size() - 1)]);
                }
            });
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(_server.serverPort()) +
                    deviceInfo);
    }
    // Counts request heads answered across all connections, since the counter and buffer are
    // shared by every socket.
    size_t served() const { return _served; }

private:
    QTcpServer _server;
    std::vector<QByteArray> _answers;
    size_t _served = 0;
    QByteArray _buffer;
};

// A well-formed Digest challenge with qop auth, used to answer the client's first probe.
const QByteArray challenge =
    "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest qop=\"auth\", realm=\"DS-1\", "
    "nonce=\"bm9uY2U=\"\r\nContent-Length: 0\r\n\r\n";
// The header is present but empty, which is the shape of a refusal when a single-use nonce is
// offered again.
const QByteArray emptyChallenge =
    "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: \r\nContent-Length: 0\r\n\r\n";

// The client has never logged in with these credentials, so an empty challenge cannot be a used-up
// nonce and must count as a rejection.
TEST_F(TerminalQuirks, EmptyChallengeBeforeAnyLoginWorkedIsARejection)
{
    ScriptedTerminal terminal({challenge, emptyChallenge});
    DigestClient client(QStringLiteral("admin"), password);
    EXPECT_THROW(runTask(client.send("GET", terminal.url())), AuthFailedException);
    EXPECT_EQ(terminal.served(), 2u); // the probe and the signed request, no new handshake
}

// What the operator reads when the terminal answered, but not with an answer. None of these
// may read as "Can't reach", which sends the operator to check the address.
struct BadAnswerCase {
    const char* name;
    // terminalHttps sets the simulator's scheme, and clientHttps the scheme the client uses.
    // cutShort makes the simulator truncate its deviceInfo answer. text is the expected operator
    // message.
    bool terminalHttps;
    bool clientHttps;
    bool cutShort;
    QString text;
};

// Prints only the case name, which keeps failure output short.
void PrintTo(const BadAnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadAnswers : public TerminalTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswers, SayWhatHappened)
{
    const BadAnswerCase& c = GetParam();
    auto& sim = startTerminal(SimSettings{.https = c.terminalHttps});
    if (c.cutShort) {
        SimFault cut;
        cut.cutShort = true;
        sim.setFault(deviceInfo, cut);
    }
    // The trust expects the simulator's own fingerprint, so over matching HTTPS the certificate
    // check passes and only the bad answer remains.
    DigestClient client(QStringLiteral("admin"), password,
                        std::make_shared<ExpectedCertificateTrust>(sim.certificateSha256()));
    QUrl url = urlFor(sim, deviceInfo);
    // urlFor always gives http. Overriding the scheme here creates the mismatch in the first two
    // cases.
    url.setScheme(c.clientHttps ? QStringLiteral("https") : QStringLiteral("http"));
    try {
        runTask(client.send("GET", url));
        // Reaching this line means the send succeeded, which is itself a failure. Other exception
        // types escape the catch and fail the test as well.
        ADD_FAILURE() << "no failure";
    } catch (const AnsweredBadlyError& error) {
        EXPECT_EQ(describeError(error, QStringLiteral("127.0.0.1")), c.text);
    }
}

// Each case name becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Terminals, BadAnswers,
    ::testing::Values(
        BadAnswerCase{"HttpToHttpsPort", true, false, false, AnsweredBadlyError::overHttps()},
        BadAnswerCase{"HttpsToHttpPort", false, true, false, AnsweredBadlyError::overHttp()},
        BadAnswerCase{"CutShort", false, false, true, AnsweredBadlyError::cutShort()},
        BadAnswerCase{"CutShortOverHttps", true, true, true, AnsweredBadlyError::cutShort()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalQuirks, ClosedPortIsStillUnreachable)
{
    // Listening and then closing yields a port that nothing listens on, so the connection is
    // refused. That must surface as SocketError, not as a bad answer.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl url(QStringLiteral("http://127.0.0.1:") + QString::number(closed.serverPort()) +
                   deviceInfo);
    closed.close();
    DigestClient client(QStringLiteral("admin"), password);
    EXPECT_THROW(runTask(client.send("GET", url)), SocketError);
}

TEST_F(TerminalQuirks, UserNameWithALineBreakIsRefusedBeforeAnyRequest)
{
    auto& sim = startTerminal();
    // Covers CR and LF together and each on its own.
    for (const QString& name : {QStringLiteral("admin\r\nX-Injected: 1"),
                                QStringLiteral("admin\n"), QStringLiteral("admin\r")}) {
        DigestClient client(name, password);
        EXPECT_THROW(get(client, sim, deviceInfo), DeviceException) << name.toStdString();
    }
    // The simulator log is empty after all three names, so each was refused before any request was
    // sent.
    EXPECT_TRUE(sim.requests().empty());
}

} // namespace
