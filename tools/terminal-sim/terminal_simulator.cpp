/*
 * Serves the simulated terminal. Each request is recorded, matched against the injected faults
 * and, after any latency, passed to dispatch. dispatch applies drop, then the login check, then a
 * server error, then routing. Answer-altering faults are applied by wrapping the handler's
 * SimReply. The constructor installs every module's routes. start must succeed before restart does
 * anything, and discovery runs only when SimSettings asks for it.
 */
#include "tools/terminal-sim/terminal_simulator.h"

#include "tools/terminal-sim/self_signed.h"
#include "tools/terminal-sim/sim_auth.h"
#include "tools/terminal-sim/event_stream_module.h"
#include "tools/terminal-sim/sim_connection.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <stdexcept>

// Info is the default level, so the per-request debug line stays hidden unless the category is
// enabled.
Q_LOGGING_CATEGORY(lcSim, "vantiro.terminal", QtInfoMsg)

namespace {

constexpr size_t maxRecordedRequests = 100000;
constexpr qsizetype maxRecordedBody = 64 * 1024;

// Takes the 8 bytes after the first "nc=", whatever they are: "nc=00000001, cnonce=..." gives
// "00000001". A header without "nc=" gives an empty string.
QString digestNc(const QByteArray& authorization)
{
    const qsizetype at = authorization.indexOf("nc=");
    return at < 0 ? QString() : QString::fromLatin1(authorization.mid(at + 3, 8));
}

// Keeps the first half and adds a fixed 5-byte tail: a 10-byte body becomes 5 original bytes plus
// the tail.
QByteArray garble(QByteArray body)
{
    body.truncate(body.size() / 2);
    return body + "\x01<<\xff\xfe";
}

} // namespace

// _settings and _routes are declared, and so built, before _modules and _auth, so each module can
// install into a ready route table and SimAuth reads settings that are already set.
TerminalSimulator::TerminalSimulator(SimSettings settings, QObject* parent)
    : QObject(parent), _settings(std::move(settings)), _modules(allSimModules()),
      _auth(std::make_unique<SimAuth>(_settings))
{
    for (auto& module : _modules)
        module->install(_routes, *this);
}

TerminalSimulator::~TerminalSimulator() = default;

void TerminalSimulator::start(const QHostAddress& address, quint16 port)
{
    // Checked before any socket is made, so a refused start leaves nothing listening.
    if (!_settings.open && _settings.password.isEmpty())
        throw std::runtime_error("a password is required unless the terminal is open");
    if (_settings.https) {
        // The certificate is made for the listening address's text and uses an EC key. With
        // VerifyNone, clients are never asked for a certificate.
        const auto made = makeSelfSignedCertificate(address.toString());
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        const QSslCertificate certificate(made.certificatePem, QSsl::Pem);
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(QSslKey(made.privateKeyPem, QSsl::Ec, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        _certificateSha256 =
            QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        _server = std::move(server);
    } else {
        _server = std::make_unique<QTcpServer>();
    }
    // Connected before listen, so no early connection is missed. Each SimConnection is parented to
    // the simulator.
    connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (auto* socket = _server->nextPendingConnection())
            new SimConnection(socket, this);
    });
    if (!_server->listen(address, port))
        throw std::runtime_error("cannot listen on " + address.toString().toStdString() + ":" +
                                 std::to_string(port) + ": " +
                                 _server->errorString().toStdString());
    if (_settings.sadp != SadpAnswer::off) {
        // A terminal whose discovery port is taken still serves HTTP: only the probe misses it.
        _sadp = std::make_unique<SimSadp>(*this, _settings.sadp, _settings.sadpPort,
                                          _settings.sadpDelay);
        // A discovery failure is only logged and discovery is dropped. start still returns
        // normally because HTTP is already listening.
        try {
            _sadp->start(address);
        } catch (const std::runtime_error& e) {
            qCWarning(lcSim) << e.what();
            _sadp.reset();
        }
    }
}

void TerminalSimulator::restart(std::chrono::milliseconds downFor)
{
    if (!_server)
        return;
    // Read before close so the timer reopens exactly where the server was. A start on port 0
    // therefore comes back on the port it was actually given.
    const QHostAddress address = _server->serverAddress();
    const quint16 port = _server->serverPort();
    _server->close();
    module<EventStreamModule>().cutAll();
    // The server's accepted sockets are its children; abort drops them at once without flushing
    // pending output.
    for (QTcpSocket* socket : _server->findChildren<QTcpSocket*>())
        socket->abort();
    // When listening again fails, for example because the port is taken, the failure is only
    // logged and the terminal stays down.
    QTimer::singleShot(downFor, this, [this, address, port] {
        if (!_server->listen(address, port))
            qCWarning(lcSim) << "cannot listen again after the restart:" << _server->errorString();
    });
}

void TerminalSimulator::stop()
{
    // Open connections are not aborted here; only new ones are refused. Discovery stops with
    // _sadp's socket.
    if (_server)
        _server->close();
    _sadp.reset();
}

quint16 TerminalSimulator::port() const
{
    // 0 before start.
    return _server ? _server->serverPort() : 0;
}

QString TerminalSimulator::host() const
{
    return _server ? _server->serverAddress().toString() : QString();
}

QString TerminalSimulator::certificateSha256() const
{
    return _certificateSha256;
}

// ordered_json keeps the document's key order, so modules are seeded in that order. An unknown key
// throws after the keys before it have already been applied.
void TerminalSimulator::seed(const nlohmann::ordered_json& document)
{
    if (!document.is_object())
        throw std::invalid_argument("the seed must be a JSON object with one key per module");
    for (const auto& [key, value] : document.items()) {
        const auto module =
            std::find_if(_modules.begin(), _modules.end(), [&key = key](const auto& m) {
                return m->seedKey().toStdString() == key;
            });
        if (module == _modules.end())
            throw std::invalid_argument("the seed names an unknown module \"" + key + "\"");
        (*module)->seed(value);
    }
}

int TerminalSimulator::challengesSent() const { return _auth->challengesSent(); }
int TerminalSimulator::failedLogins() const { return _auth->failedLogins(); }
bool TerminalSimulator::locked() const { return _auth->locked(); }
void TerminalSimulator::expireNonces() { _auth->expireNonces(); }
void TerminalSimulator::unlock() { _auth->unlock(); }

void TerminalSimulator::setFault(const QString& path, SimFault fault)
{
    // A later fault for the same path replaces the earlier one and its pattern.
    _faults[path] = fault;
    if (path.contains(QLatin1Char('*'))) {
        // '*' is any run of characters, '/' included: "/ISAPI/*/Count" spans levels.
        QString pattern = QRegularExpression::escape(path);
        pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
        _faultPatterns[path] = QRegularExpression(QRegularExpression::anchoredPattern(pattern));
    }
}

void TerminalSimulator::clearFaults()
{
    _faults.clear();
    _faultPatterns.clear();
}

// An exact path wins over patterns. Patterns are tried in the map's key order, and the empty key
// applies to every path last.
std::optional<QString> TerminalSimulator::faultFor(const QString& path) const
{
    if (_faults.empty())
        return std::nullopt;
    if (_faults.contains(path))
        return path;
    for (const auto& [pattern, regex] : _faultPatterns)
        if (_faults.contains(pattern) && regex.match(path).hasMatch())
            return pattern;
    if (_faults.contains(QString()))
        return QString();
    return std::nullopt;
}

void TerminalSimulator::handle(const SimRequest& request, SimReply reply)
{
    const QByteArray authorization = request.header("authorization");
    // When the record is full, the oldest half is erased in one step, so it shrinks to 50,000
    // before growing again. Requests later refused or dropped are recorded too.
    if (_requests.size() >= maxRecordedRequests)
        _requests.erase(_requests.begin(), _requests.begin() + maxRecordedRequests / 2);
    _requests.push_back({request.method, request.path,
                         request.query.toString(QUrl::FullyEncoded), !authorization.isEmpty(),
                         digestNc(authorization), request.body.left(maxRecordedBody)});
    qCDebug(lcSim) << request.method << request.path;

    const std::optional<QString> faultKey = faultFor(request.path);
    // A copy, so setting drop for this request alone leaves the stored fault unchanged; only its
    // dropTimes is decreased. With dropTimes 2, the first two requests are dropped and the third
    // is answered.
    SimFault fault = faultKey ? _faults[*faultKey] : SimFault{};
    if (fault.dropTimes > 0) {
        fault.drop = true;
        --_faults[*faultKey].dropTimes;
    }
    if (fault.latency.count() > 0) {
        spendFault(faultKey);
        // The request and reply are copied into the lambda because the connection's call returns
        // before the delay ends.
        QTimer::singleShot(fault.latency, this, [this, request, reply, fault, faultKey] {
            dispatch(request, reply, fault, faultKey);
        });
        return;
    }
    dispatch(request, reply, fault, faultKey);
}

SimResponse TerminalSimulator::answerNow(QByteArray method, const QString& path,
                                         const QByteArray& body)
{
    // The request carries no headers or query.
    SimRequest request;
    request.method = std::move(method);
    request.path = path;
    request.target = path.toUtf8();
    request.body = body;
    std::optional<SimResponse> answer;
    // The callback stores the answer only if the handler replies before handle returns.
    handle(request, SimReply([&answer](SimResponse response) { answer = std::move(response); }));
    if (!answer)
        throw std::logic_error("the simulator did not answer at once");
    return std::move(*answer);
}

void TerminalSimulator::spendFault(const std::optional<QString>& key)
{
    const auto found = key ? _faults.find(*key) : _faults.end();
    // A times of 0 means the fault never ends. With times 2, the first spend leaves 1 and the
    // second erases the fault and its pattern; erasing an exact path from _faultPatterns does
    // nothing.
    if (found == _faults.end() || found->second.times <= 0 || --found->second.times > 0)
        return;
    _faults.erase(found);
    _faultPatterns.erase(*key);
}

void TerminalSimulator::dispatch(const SimRequest& request, SimReply reply, const SimFault& fault,
                                 const std::optional<QString>& faultKey)
{
    // A dropped request never reaches the login check, so its nonce count stays unused.
    if (fault.drop) {
        spendFault(faultKey);
        reply.send(SimResponse::dropped());
        return;
    }
    // Compared afterwards so that only refusals which added a failed login, or which arrived
    // signed while locked, are logged; plain challenges are not.
    const int failedBefore = _auth->failedLogins();
    if (auto refusal = _auth->check(request)) {
        // Told where whoever runs the terminal sees it, as real terminals log failed logins:
        // a test of several programs counts the attempts they spent.
        const bool whileLocked = _auth->locked() && !request.header("authorization").isEmpty();
        if (_auth->failedLogins() > failedBefore || whileLocked)
            qCInfo(lcSim).noquote() << "refused login to" << request.method << request.path
                                    << (whileLocked ? "(account locked)" : "");
        reply.send(*refusal);
        return;
    }
    // Checked after the login, so an unauthenticated request still gets its challenge and does not
    // spend the fault.
    if (fault.serverError) {
        spendFault(faultKey);
        reply.send(SimResponse::htmlError(500));
        return;
    }
    bool pathKnown = false;
    // pathKnown separates a path that exists under another method (405) from an unknown one (404).
    const SimHandler* handler = _routes.find(request.method, request.path, &pathKnown);
    if (!handler) {
        reply.send(pathKnown ? SimResponse::jsonError(405, 4, QStringLiteral("Invalid Operation"),
                                                      QStringLiteral("methodNotAllowed"))
                             : SimResponse::htmlError(404));
        return;
    }
    // Without an answer-altering fault, the handler gets the connection's reply directly.
    if (!fault.malformed && !fault.cutShort && !fault.loseAnswer && fault.oversizedBytes <= 0) {
        (*handler)(request, reply);
        return;
    }
    // Spent before the handler runs, even when the handler answers much later. Inside the wrapper,
    // a lost answer comes first, then an oversized body, then a short cut, then garbling.
    spendFault(faultKey);
    (*handler)(request, SimReply([reply, fault](SimResponse response) {
        if (fault.loseAnswer) {
            reply.send(SimResponse::dropped());
            return;
        }
        if (fault.oversizedBytes > 0) {
            // The body becomes spaces only, fault.oversizedBytes of them.
            response.body = QByteArray(fault.oversizedBytes, ' ');
            response.withoutLength = fault.oversizedWithoutLength;
        } else if (fault.cutShort) {
            response.cutShort = true;
        } else {
            response.body = garble(response.body);
        }
        reply.send(std::move(response));
    }));
}
