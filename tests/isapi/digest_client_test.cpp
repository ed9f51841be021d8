/*
 * Drives DigestClient against the simulated terminal and counts the exchanges it sees. The first
 * call goes out unsigned as a probe that draws a challenge. Later calls are signed straight away
 * with a rising nonce count. A stale nonce, a dropped kept-alive connection or a terminal that
 * starts asking for credentials each costs one retry. The tests also cover queued request order,
 * closing, body size limits, control characters in user names, and the exception type kept for
 * each transport failure.
 */
#include "app/isapi/digest_client.h"

#include "app/errors.h"
#include "tests/isapi/terminal_fixture.h"

#include <QTcpServer>

#include <string_view>

using testing_support::runTask;

namespace {

class DigestClientTest : public TerminalTest {
protected:
    // Sends a GET through the client to the simulated terminal and waits for it; the optional
    // timeout is passed through to send.
    HttpResponse get(DigestClient& client, const QString& pathAndQuery,
                     std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        return runTask(client.send("GET", urlFor(terminal(), pathAndQuery), {}, std::nullopt,
                                   timeout));
    }
    // Nonce counts of every request the terminal logged, empty for unsigned ones; const_cast lets
    // this const helper reach the fixture's non-const terminal().
    std::vector<QString> ncs() const
    {
        std::vector<QString> out;
        for (const auto& r : const_cast<DigestClientTest*>(this)->terminal().requests())
            out.push_back(r.nc);
        return out;
    }
};

const QString deviceInfo = QStringLiteral("/ISAPI/System/deviceInfo");

TEST_F(DigestClientTest, FirstCallProbesThenEveryCallCostsOneExchange)
{
    startTerminal();
    DigestClient client(QStringLiteral("admin"), password);
    EXPECT_EQ(get(client, deviceInfo).status, 200);
    EXPECT_EQ(get(client, deviceInfo).status, 200);
    EXPECT_EQ(get(client, QStringLiteral("/ISAPI/System/time")).status, 200);

    const auto& seen = terminal().requests();
    // Three calls make four requests. The unsigned probe draws the only challenge, then each call
    // is one signed request with counts 1, 2 and 3.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].authorization);
    EXPECT_EQ(ncs(), texts({"", "00000001", "00000002", "00000003"}));
    EXPECT_EQ(terminal().challengesSent(), 1);
}

// A line break in the user name would end the Authorization header and let the name write
// headers of its own; quoting does not help there. Such a name never leaves this computer.
TEST_F(DigestClientTest, UserNameWithControlCharactersIsNeverSent)
{
    using namespace std::literals;
    startTerminal(SimSettings{.lockoutThreshold = 0});
    // Quotes and letters beyond ASCII are sent; tab, the other C0 controls, DEL and the C1
    // next-line character are refused.
    const struct {
        const char* name;
        std::u16string_view username;
        bool sent;
    } cases[] = {
        {"plain", u"admin"sv, true},
        {"letters beyond ASCII", u"J\u00f6rg Operator"sv, true},
        {"quote", u"ad\"min"sv, true},
        {"CR LF", u"admin\r\nX-Injected: 1"sv, false},
        {"LF", u"admin\nX"sv, false},
        {"CR", u"admin\r"sv, false},
        {"tab", u"ad\tmin"sv, false},
        {"NUL", u"ad\u0000min"sv, false},
        {"DEL", u"ad\u007fmin"sv, false},
        {"C1 next line", u"ad\u0085min"sv, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal().clearRequests();
        // The name is built from UTF-16 so that NUL and C1 characters stay inside the string.
        DigestClient client(QString::fromUtf16(c.username.data(), qsizetype(c.username.size())),
                            password);
        try {
            get(client, deviceInfo);
            EXPECT_TRUE(c.sent);
        } catch (const AuthFailedException&) {
            // A name that is sent but is not the terminal's user ends in AuthFailedException,
            // which still counts as sent.
            EXPECT_TRUE(c.sent) << "the terminal's refusal of another user";
        } catch (const DeviceException& refusal) {
            // A refused name fails locally with a DeviceException that names the control
            // character, and the terminal log stays empty.
            EXPECT_FALSE(c.sent);
            EXPECT_TRUE(refusal.message().contains(QStringLiteral("control character")));
        }
        EXPECT_EQ(terminal().requests().empty(), !c.sent);
    }
}

TEST_F(DigestClientTest, WrongPasswordCostsTwoExchangesThenNone)
{
    startTerminal();
    DigestClient client(QStringLiteral("admin"), QStringLiteral("wrong"));
    // The first call is the probe plus one signed attempt. After that refusal the client sends
    // nothing more, so the second call fails without traffic and the terminal logs one failed
    // login.
    EXPECT_THROW(get(client, deviceInfo), AuthFailedException);
    EXPECT_THROW(get(client, deviceInfo), AuthFailedException);
    EXPECT_EQ(terminal().requests().size(), 2u);
    EXPECT_EQ(terminal().failedLogins(), 1);

    // reset() lets the operator try again: a new probe, a new signed attempt.
    client.reset();
    // After reset the probe and signed attempt are repeated, bringing the log to four requests.
    EXPECT_THROW(get(client, deviceInfo), AuthFailedException);
    EXPECT_EQ(terminal().requests().size(), 4u);
}

TEST_F(DigestClientTest, OpenTerminalGetsUnsignedRequests)
{
    SimSettings open;
    open.open = true;
    startTerminal(open);
    DigestClient client(QStringLiteral("admin"), password);
    EXPECT_EQ(get(client, QStringLiteral("/ISAPI/System/time")).status, 200);
    EXPECT_EQ(get(client, QStringLiteral("/ISAPI/System/time")).status, 200);
    // An open terminal answers the probe with 200 and no challenge, so the client keeps sending
    // unsigned requests.
    ASSERT_EQ(terminal().requests().size(), 3u); // the probe, then one each
    for (const auto& r : terminal().requests())
        EXPECT_FALSE(r.authorization);
}

TEST_F(DigestClientTest, OpenTerminalThatStartsAskingIsSignedAfterOneRetry)
{
    SimSettings open;
    open.open = true;
    open.password = password;
    startTerminal(open);
    DigestClient client(QStringLiteral("admin"), password);
    get(client, deviceInfo);
    // The terminal starts asking for credentials between calls. The next call meets a challenge
    // and retries signed, with the count starting again at 1.
    terminal().settings().open = false;
    EXPECT_EQ(get(client, deviceInfo).status, 200);
    EXPECT_EQ(ncs().back(), QStringLiteral("00000001"));
}

TEST_F(DigestClientTest, StaleNonceIsRetriedOnceWithCountOne)
{
    startTerminal();
    DigestClient client(QStringLiteral("admin"), password);
    get(client, deviceInfo);
    get(client, deviceInfo);
    // Expiring the nonces makes the next signed request, count 3, meet a stale challenge. The
    // retry uses the new nonce with count 1 and is not counted as a failed login.
    terminal().expireNonces();
    terminal().clearRequests();
    EXPECT_EQ(get(client, deviceInfo).status, 200);
    EXPECT_EQ(ncs(), texts({"00000003", "00000001"}));
    EXPECT_EQ(terminal().failedLogins(), 0);
}

TEST_F(DigestClientTest, QueuedRequestsGoOutInCallOrder)
{
    startTerminal();
    // An empty path applies the 30 ms delay to every request, keeping earlier ones in flight while
    // the later ones queue.
    terminal().setFault(QString(), SimFault{std::chrono::milliseconds(30)});
    DigestClient client(QStringLiteral("admin"), password);
    std::vector<QCoro::Task<HttpResponse>> pending;
    for (int i = 0; i < 6; ++i)
        pending.push_back(client.send(
            "GET",
            urlFor(terminal(), QStringLiteral("/ISAPI/System/time?n=") + QString::number(i))));
    // The tasks are awaited in order, but it is the terminal's log that proves the order in which
    // they arrived.
    for (auto& task : pending)
        EXPECT_EQ(runTask(std::move(task)).status, 200);

    std::vector<QString> order;
    for (const auto& r : terminal().requests())
        if (r.path == QStringLiteral("/ISAPI/System/time"))
            order.push_back(r.query);
    EXPECT_EQ(order, texts({"n=0", "n=1", "n=2", "n=3", "n=4", "n=5"}));
    // Each of the six calls was signed once, so the last count is 6.
    EXPECT_EQ(ncs().back(), QStringLiteral("00000006"));
}

TEST_F(DigestClientTest, CloseFailsTheRequestInFlightAndThoseQueuedBehindIt)
{
    startTerminal();
    // The 300 ms delay keeps the first request in flight when close() fires at 50 ms.
    terminal().setFault(QString(), SimFault{std::chrono::milliseconds(300)});
    DigestClient client(QStringLiteral("admin"), password);
    auto first = client.send("GET", urlFor(terminal(), deviceInfo));
    auto second = client.send("GET", urlFor(terminal(), deviceInfo));
    QTimer::singleShot(50, [&client] { client.close(); });
    EXPECT_THROW(runTask(std::move(first)), HttpClientError);
    EXPECT_THROW(runTask(std::move(second)), HttpClientError);
    // A closed client also refuses any request made afterwards.
    EXPECT_THROW(get(client, deviceInfo), HttpClientError);
}

// Challenge dialects served by the terminal itself, so that the whole exchange runs.
struct DialectCase {
    const char* name;
    const char* challenge;
    bool sha256;
    bool qop; // the signed request carries qop and nc
};

void PrintTo(const DialectCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChallengeDialect : public DigestClientTest,
                         public ::testing::WithParamInterface<DialectCase> {};

TEST_P(ChallengeDialect, LogsIn)
{
    SimSettings settings;
    // The simulator fills the template's braced placeholders for each challenge it sends.
    settings.challengeTemplate = QByteArray(GetParam().challenge);
    settings.sha256 = GetParam().sha256;
    startTerminal(settings);
    DigestClient client(QStringLiteral("admin"), password);
    EXPECT_EQ(get(client, QStringLiteral("/ISAPI/System/time?format=json")).status, 200);
    // The short form without qop carries no nc, so an empty count marks it.
    EXPECT_EQ(terminal().requests().back().nc.isEmpty(), !GetParam().qop);
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, ChallengeDialect,
    ::testing::Values(
        DialectCase{"TerminalMd5",
                    "Digest qop=\"auth\", realm=\"{realm}\", nonce=\"{nonce}\", stale=\"{stale}\", "
                    "opaque=\"\", domain=\"::\"",
                    false, true},
        DialectCase{"QopListAuthAuthInt",
                    "Digest realm=\"{realm}\", qop=\"auth,auth-int\", nonce=\"{nonce}\"", false,
                    true},
        DialectCase{"OnlyAuthIntShortForm",
                    "Digest realm=\"{realm}\", qop=\"auth-int\", nonce=\"{nonce}\"", false, false},
        DialectCase{"UnquotedMixedCaseSha256",
                    "DIGEST Realm={realm}, NONCE={nonce}, Qop=auth, algorithm=sha-256", true,
                    true},
        DialectCase{"QuotedSha256WithOpaque",
                    "Digest realm=\"{realm}\", nonce=\"{nonce}\", qop=\"auth\", "
                    "algorithm=\"SHA-256\", opaque=\"abc(1):2\"",
                    true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigestClientTest, BasicOnlyTerminalIsRefusedAtTheProbe)
{
    SimSettings basic;
    basic.basicOnly = true;
    startTerminal(basic);
    DigestClient client(QStringLiteral("admin"), password);
    // A terminal offering only Basic is refused at the probe, with the client's own text.
    EXPECT_EQ(messageOf(client.send("GET", urlFor(terminal(), deviceInfo))),
              QStringLiteral("The device did not offer Digest authentication."));
}

TEST_F(DigestClientTest, BasicChallengeOnALaterRequestIsARejection)
{
    startTerminal();
    DigestClient client(QStringLiteral("admin"), password);
    get(client, deviceInfo);
    // After a successful login, a Basic challenge is treated as a refused login rather than a
    // missing feature.
    terminal().settings().basicOnly = true;
    EXPECT_THROW(get(client, deviceInfo), AuthFailedException);
}

TEST_F(DigestClientTest, TerminalLocksTheAccountAfterRepeatedFailures)
{
    SimSettings settings;
    settings.lockoutThreshold = 3;
    startTerminal(settings);
    for (int i = 0; i < 3; ++i) {
        // Each guess uses a new client, so each is a fresh probe and one failed login; three
        // guesses reach the threshold.
        DigestClient wrong(QStringLiteral("admin"), QStringLiteral("guess") + QString::number(i));
        EXPECT_THROW(get(wrong, deviceInfo), AuthFailedException);
    }
    EXPECT_TRUE(terminal().locked());
    DigestClient right(QStringLiteral("admin"), password);
    // Once the account is locked, even the right password is refused.
    EXPECT_THROW(get(right, deviceInfo), AuthFailedException);
}

TEST_F(DigestClientTest, OversizedBodyIsRefused)
{
    startTerminal();
    for (const bool announced : {true, false}) {
        SimFault fault;
        // One byte over the limit, sent both with and without a Content-Length announcing it; both
        // must give the same refusal.
        fault.oversizedBytes = DigestClient::bodyLimit + 1;
        fault.oversizedWithoutLength = !announced;
        terminal().setFault(QStringLiteral("/ISAPI/System/status"), fault);
        DigestClient client(QStringLiteral("admin"), password);
        const QUrl status = urlFor(terminal(), QStringLiteral("/ISAPI/System/status"));
        EXPECT_EQ(messageOf(client.send("GET", status)),
                  QStringLiteral("The device sent an answer larger than 64 MiB; it was not read."))
            << "announced " << announced;
    }
}

// Transport failures keep their kind, so that the operator's text and the controller's
// decision to search the network can tell them apart.
TEST_F(DigestClientTest, TransportFailuresKeepTheirKind)
{
    startTerminal();
    const QString time = QStringLiteral("/ISAPI/System/time");
    const QString status = QStringLiteral("/ISAPI/System/status");
    // A 2 s delay against a 200 ms timeout must give TimeoutError, and a dropped connection must
    // give SocketError.
    terminal().setFault(time, SimFault{std::chrono::milliseconds(2000)});
    SimFault drop;
    drop.drop = true;
    terminal().setFault(status, drop);

    DigestClient client(QStringLiteral("admin"), password);
    EXPECT_THROW(get(client, time, std::chrono::milliseconds(200)), TimeoutError);
    EXPECT_THROW(get(client, status), SocketError);
    // Neither failure counts against the login.
    EXPECT_EQ(get(client, deviceInfo).status, 200);
    EXPECT_EQ(terminal().failedLogins(), 0);

    // Listening and then closing again yields a local port with nothing behind it, so the
    // connection is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 unusedPort = closed.serverPort();
    closed.close();
    DigestClient refused(QStringLiteral("admin"), password);
    EXPECT_THROW(runTask(refused.send("GET", QUrl(QStringLiteral("http://127.0.0.1:") +
                                                  QString::number(unusedPort) + deviceInfo))),
                 SocketError);

    SimSettings https;
    https.https = true;
    auto& secure = startTerminal(https);
    // A client built without any certificate trust cannot accept the simulator's certificate and
    // throws TlsError.
    DigestClient unpinned(QStringLiteral("admin"), password);
    EXPECT_THROW(runTask(unpinned.send("GET", QUrl(QStringLiteral("https://127.0.0.1:") +
                                                   QString::number(secure.port()) + deviceInfo))),
                 TlsError);
}

// A terminal closes an idle kept-alive connection when it likes, and the close can cross the
// next request. That request goes once more on a new connection, signed with the next count,
// so that it is never taken for a replay and never counts as a failed login.
TEST_F(DigestClientTest, RequestMetByAClosingKeptAliveConnectionGoesAgainSignedAfresh)
{
    startTerminal();
    DigestClient client(QStringLiteral("admin"), password);
    EXPECT_EQ(get(client, deviceInfo).status, 200);
    SimFault closing;
    // Only the first request to the time path is dropped, as if the kept-alive connection had
    // closed.
    closing.dropTimes = 1;
    terminal().setFault(QStringLiteral("/ISAPI/System/time"), closing);

    EXPECT_EQ(get(client, QStringLiteral("/ISAPI/System/time")).status, 200);
    // The dropped attempt was logged with count 2, and the retry on a new connection carries count
    // 3.
    EXPECT_EQ(ncs(), texts({"", "00000001", "00000002", "00000003"}));
    EXPECT_EQ(terminal().failedLogins(), 0);
}

TEST_F(DigestClientTest, ErrorStatusesAreAnswersNotFailures)
{
    startTerminal();
    SimFault serverError;
    serverError.serverError = true;
    terminal().setFault(QStringLiteral("/ISAPI/System/status"), serverError);
    DigestClient client(QStringLiteral("admin"), password);
    // A 500 and a 404 come back as responses with their status and headers, not as exceptions.
    EXPECT_EQ(get(client, QStringLiteral("/ISAPI/System/status")).status, 500);
    const HttpResponse missing = get(client, QStringLiteral("/ISAPI/Nothing/here"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.headers.value("server"), QByteArray("webs"));
}

} // namespace
