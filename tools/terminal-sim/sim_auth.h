#pragma once

#include "tools/terminal-sim/sim_http.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <deque>
#include <map>
#include <optional>

struct SimSettings;

// The terminal's login: Digest (MD5 or SHA-256, qop auth or the old form without qop) or Basic,
// nonces that expire and are answered with stale="true", nonce counts that must grow, and the
// account lock-out after repeated failures. Written apart from the client's code on purpose, so
// that the client is tested against the protocol and not against itself.
class SimAuth {
public:
    explicit SimAuth(const SimSettings& settings) : _settings(settings) {}

    // None when the request may be served; otherwise the answer that refuses it.
    std::optional<SimResponse> check(const SimRequest& request);

    int challengesSent() const { return _challenges; }
    int failedLogins() const { return _failedLogins; }
    bool locked() const;
    void expireNonces();
    void unlock();

private:
    struct Nonce {
        QDeadlineTimer expiry;
        quint64 lastCount = 0;
    };

    std::optional<SimResponse> checkDigest(const SimRequest& request);
    bool checkBasic(const QByteArray& credentials) const;
    SimResponse challenge(bool stale);
    SimResponse lockedAnswer();
    SimResponse emptyChallenge();
    void recordFailure();
    QByteArray newNonce();
    QByteArray hash(const QByteArray& text) const;
    QString realm();

    const SimSettings& _settings;
    QString _generatedRealm;
    std::map<QByteArray, Nonce> _nonces;
    std::deque<QByteArray> _nonceOrder;
    int _challenges = 0;
    int _failedLogins = 0;
    int _failuresInRow = 0;
    std::optional<QDeadlineTimer> _lockedUntil;
};
