#pragma once

// The simulated terminal: an HTTP/1.1 (optionally HTTPS) server that answers as an access
// terminal does, for tests, demos and benchmarks. Tests start it in-process on 127.0.0.1 port 0
// and inspect what it received; the vantiro-terminal executable serves the same.
//
// How to teach it more of the protocol:
// - Write a SimModule (sim_module.h) in its own file: it owns its state, registers its paths in
//   install() and reads its part of the seed file in seed(). Add it to allSimModules()
//   (sim_modules.cpp); tests reach it with `terminal.module<PeopleModule>()`.
// - Paths live in SimRoutes (sim_routes.h). A handler gets the request and a SimReply; it may
//   answer at once or keep the SimReply and answer later (capture requests: the connection stays
//   open until a test completes it or the module's own timer gives up). Authentication, fault
//   injection, 404 pages and 405 answers happen before a handler runs.
// - The seed file is one JSON object with one key per module: {"device": {...}, "people": ...}.
//   seed() passes each module the value under its key; modules without a key keep their state.
// - Behaviour switches shared by all modules (login, faults) are in SimSettings and SimFault.

#include "tools/terminal-sim/sim_http.h"
#include "tools/terminal-sim/sim_module.h"
#include "tools/terminal-sim/sim_routes.h"
#include "tools/terminal-sim/sim_sadp.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class SimAuth;
class SimConnection;

struct SimSettings {
    QString username = QStringLiteral("admin");
    QString password;       // required unless `open`
    bool open = false;      // answers without authentication
    bool basicOnly = false; // offers (and accepts) only Basic, as very old cameras do
    bool https = false;
    bool sha256 = false;    // Digest with SHA-256 instead of MD5
    QString realm;          // empty: "DS-" and 8 random hex digits, as access terminals send
    std::chrono::seconds nonceLifetime{300};
    int lockoutThreshold = 5;
    std::chrono::seconds lockoutDuration{30 * 60};
    // A locked account is answered in plain text ("User Locked! ..."), as some firmware does,
    // instead of the XML userCheck with lockStatus, unlockTime and retryLoginTime.
    bool plainTextLock = false;
    // Replaces the WWW-Authenticate value of every challenge; "{realm}", "{nonce}" and
    // "{stale}" are filled in. For the many challenge dialects of other firmware.
    std::optional<QByteArray> challengeTemplate;
    // Each nonce signs one request only; the next request signed with it is refused with 401
    // and an empty WWW-Authenticate header, as some intercom firmware does.
    bool singleUseNonce = false;
    // The Server header: access terminals' embedded web server names itself so.
    QByteArray serverHeader = "webs";
    // The answer to discovery probes on the listening interface, and the port they come to.
    SadpAnswer sadp = SadpAnswer::off;
    quint16 sadpPort = 37020;
    std::chrono::milliseconds sadpDelay{0}; // how long each multicast answer waits
};

// Misbehaviour injected into answers, for one path, for the paths a wildcard pattern matches
// ("/ISAPI/AccessControl/*"), or for all (path "").
struct SimFault {
    std::chrono::milliseconds latency{0}; // before anything is answered
    bool drop = false;                    // close the connection instead of answering
    int dropTimes = 0;                    // ... for only this many requests, then answer
    bool serverError = false;             // HTTP 500 instead of the answer
    bool malformed = false;               // the answer's body cut short and garbled
    bool cutShort = false;                // half the announced body, then the connection ends
    bool loseAnswer = false;              // act on the request, then close without answering
    qint64 oversizedBytes = 0;            // a body of this many bytes instead of the answer
    bool oversizedWithoutLength = false;  // ... without announcing its length
    // How many requests the fault takes effect on before it ends (0: no end). An answer the
    // fault does not change (the login's refusal of a request a 500 was meant for) does not count.
    int times = 0;
};

// What the terminal saw of one request. The record keeps the latest 100,000 requests and the
// first 64 KiB of each body, so that a simulator serving demos for days stays small.
struct RecordedRequest {
    QByteArray method;
    QString path;
    QString query;      // as sent, without "?"
    bool authorization; // an Authorization header was present
    QString nc;         // the digest nonce count, "" when none
    QByteArray body;
};

class TerminalSimulator : public QObject {
    Q_OBJECT

public:
    explicit TerminalSimulator(SimSettings settings = {}, QObject* parent = nullptr);
    ~TerminalSimulator() override;

    // Starts listening; throws std::runtime_error with the reason when it cannot.
    void start(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    void stop();
    // A restart: every connection and event stream ends, and the terminal is off the network for
    // `downFor`, then listens again where it did, holding all it held.
    void restart(std::chrono::milliseconds downFor);
    quint16 port() const;
    QString host() const;
    // The lower-case hex SHA-256 of the certificate served over HTTPS ("" over HTTP).
    QString certificateSha256() const;

    // Settings may change while running; login state (nonces, lock-out) is kept.
    SimSettings& settings() { return _settings; }
    // Loads a seed document (see the header comment); throws std::invalid_argument.
    void seed(const nlohmann::ordered_json& document);
    SimRoutes& routes() { return _routes; }

    template <typename T> T& module()
    {
        for (auto& m : _modules)
            if (auto* found = dynamic_cast<T*>(m.get()))
                return *found;
        throw std::logic_error("simulator module not installed");
    }
    const std::vector<std::unique_ptr<SimModule>>& modules() const { return _modules; }

    void setFault(const QString& path, SimFault fault);
    void clearFaults();

    // ---- inspection
    const std::vector<RecordedRequest>& requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }
    int challengesSent() const;  // 401 answers
    int failedLogins() const;    // signed requests with wrong credentials
    bool locked() const;
    // Makes every nonce handed out so far stale, as time passing would.
    void expireNonces();
    void unlock();

    // Used by the connections.
    void handle(const SimRequest& request, SimReply reply);
    // Answers a request in this process, as if a connection had handed it over: for tests and
    // benchmarks of the simulator alone. Throws std::logic_error when the answer is not given
    // at once (a capture, a fault with latency).
    SimResponse answerNow(QByteArray method, const QString& path, const QByteArray& body = {});

private:
    void dispatch(const SimRequest& request, SimReply reply, const SimFault& fault,
                  const std::optional<QString>& faultKey);
    void spendFault(const std::optional<QString>& key);
    // The key of the fault for `path`: the path itself, else a matching pattern, else "".
    std::optional<QString> faultFor(const QString& path) const;

    SimSettings _settings;
    SimRoutes _routes;
    std::vector<std::unique_ptr<SimModule>> _modules;
    std::unique_ptr<SimAuth> _auth;
    std::unique_ptr<QTcpServer> _server;
    std::unique_ptr<SimSadp> _sadp;
    QByteArray _certificatePem;
    QByteArray _keyPem;
    QString _certificateSha256;
    std::map<QString, SimFault> _faults;
    std::map<QString, QRegularExpression> _faultPatterns; // keys of _faults holding a '*'
    std::vector<RecordedRequest> _requests;
};
