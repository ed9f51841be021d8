/*
 * Decides for every request whether it may be served. check() picks Basic or Digest from the
 * settings; checkDigest() verifies the response hash, then the nonce and its count. Every refusal
 * is built by challenge(), which mints and records a new nonce. Wrong credentials add to a run of
 * failures that locks the account for a while once the threshold is reached, and any success
 * clears the run. Nonces sit in a map for lookup and a deque for age, so the oldest is dropped
 * once more than maxNoncesKept exist.
 */
#include "tools/terminal-sim/sim_auth.h"

#include "tools/terminal-sim/terminal_simulator.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

constexpr size_t maxNoncesKept = 1024;

// The parameters of an Authorization header: key=value or key="value", comma separated. Read
// byte by byte: the terminal sees every request, and this is its hot path.
std::map<QByteArray, QByteArray> authParams(const QByteArray& text)
{
    // Keys are lowercased and values kept as sent: username="admin", qop=auth, nc=00000001 gives
    // username admin, qop auth and nc 00000001. A quoted value runs to the next quote, or to the
    // end if none follows. A repeated key overwrites the earlier one.
    std::map<QByteArray, QByteArray> params;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skip = [&](auto isSkipped) {
        while (i < n && isSkipped(text[i]))
            ++i;
    };
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        skip(separator);
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        skip([&](char c) { return c != '=' && !separator(c); });
        const QByteArray key = text.mid(keyStart, i - keyStart).toLower();
        skip(blank);
        if (i >= n || text[i] != '=')
            continue; // a bare token: nothing to record
        ++i;
        skip(blank);
        if (i < n && text[i] == '"') {
            const qsizetype close = text.indexOf('"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            params[key] = text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype valueStart = i;
            skip([&](char c) { return !separator(c); });
            params[key] = text.mid(valueStart, i - valueStart);
        }
    }
    return params;
}

// The body of every 401: lockStatus, unlockTime in seconds, and retryLoginTime as the attempts
// left before a lock.
QByteArray userCheckXml(const QString& lockStatus, qint64 unlockSeconds, int retriesLeft)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<userCheck version=\"2.0\" "
                          "xmlns=\"http://www.isapi.org/ver20/XMLSchema\">\n"
                          "<statusValue>401</statusValue>\n<statusString>Unauthorized"
                          "</statusString>\n<isActivated>true</isActivated>\n"
                          "<lockStatus>%1</lockStatus>\n<unlockTime>%2</unlockTime>\n"
                          "<retryLoginTime>%3</retryLoginTime>\n</userCheck>\n")
        .arg(lockStatus)
        .arg(unlockSeconds)
        .arg(retriesLeft)
        .toUtf8();
}

} // namespace

std::optional<SimResponse> SimAuth::check(const SimRequest& request)
{
    if (_settings.open)
        return std::nullopt;
    // A lock refuses even correct credentials, before the header is read.
    if (locked())
        return lockedAnswer();
    const QByteArray authorization = request.header("authorization");
    // The scheme is the word before the first space, compared without case. With Basic only, a
    // wrong Basic login counts as a failure, while any other scheme is just challenged.
    const qsizetype space = authorization.indexOf(' ');
    const QByteArray scheme = authorization.left(space).toLower();
    if (_settings.basicOnly) {
        if (scheme == "basic" && checkBasic(authorization.mid(space + 1).trimmed()))
            return std::nullopt;
        if (scheme == "basic")
            recordFailure();
        return challenge(false);
    }
    if (scheme != "digest")
        return challenge(false);
    return checkDigest(request);
}

std::optional<SimResponse> SimAuth::checkDigest(const SimRequest& request)
{
    // mid(7) drops "Digest " as checked in check(). operator[] inserts an absent parameter as
    // empty, so a missing algorithm reads as MD5 and a missing qop as the old form.
    auto params = authParams(request.header("authorization").mid(7));
    const QByteArray algorithm = params["algorithm"].isEmpty() ? "MD5" : params["algorithm"];
    const QByteArray expectedAlgorithm = _settings.sha256 ? "SHA-256" : "MD5";
    // The uri must equal the request target byte for byte. A mismatch is a 400 and is not counted
    // as a failed login.
    if (params["uri"] != request.target)
        return SimResponse::htmlError(400);

    // These references stay valid while operator[] keeps inserting keys below, because std::map
    // never moves its nodes.
    const QByteArray& nonce = params["nonce"];
    const QByteArray& qop = params["qop"];
    // HA1 uses the username the client sent. The response is H(HA1:nonce:HA2) without qop and
    // H(HA1:nonce:nc:cnonce:qop:HA2) with it.
    const QByteArray ha1 =
        hash(params["username"] + ':' + realm().toUtf8() + ':' + _settings.password.toUtf8());
    const QByteArray ha2 = hash(request.method + ':' + params["uri"]);
    const QByteArray expected =
        qop.isEmpty() ? hash(ha1 + ':' + nonce + ':' + ha2)
                      : hash(ha1 + ':' + nonce + ':' + params["nc"] + ':' + params["cnonce"] +
                             ':' + qop + ':' + ha2);
    const bool credentialsRight = params["username"] == _settings.username.toUtf8() &&
                                  params["realm"] == realm().toUtf8() &&
                                  algorithm.toUpper() == expectedAlgorithm &&
                                  (qop.isEmpty() || qop == "auth") &&
                                  params["response"] == expected;
    // Credentials are judged before the nonce, so a wrong answer counts as a failure whatever
    // nonce it used. With threshold 5, the second failure in a row shows retryLoginTime 3.
    if (!credentialsRight) {
        recordFailure();
        if (locked())
            return lockedAnswer(); // the failure that locks already says so
        SimResponse refusal = challenge(false);
        refusal.body = userCheckXml(QStringLiteral("unlock"), 0,
                                    std::max(0, _settings.lockoutThreshold - _failuresInRow));
        return refusal;
    }
    const auto known = _nonces.find(nonce);
    // Right credentials on an unknown or expired nonce get a fresh nonce marked stale, without
    // counting a failure.
    if (known == _nonces.end() || known->second.expiry.hasExpired())
        return challenge(true);
    if (_settings.singleUseNonce && known->second.lastCount > 0)
        return emptyChallenge();
    if (!qop.isEmpty()) {
        bool ok = false;
        // nc is hex, so 00000001 is 1, and the next request on this nonce must send at least 2.
        const quint64 count = params["nc"].toULongLong(&ok, 16);
        // A replayed or shrinking count is refused, as firmware that guards against replays does.
        if (!ok || count <= known->second.lastCount)
            return challenge(false);
        known->second.lastCount = count;
    }
    // Only a fully accepted request ends the run of failures.
    _failuresInRow = 0;
    return std::nullopt;
}

bool SimAuth::checkBasic(const QByteArray& credentials) const
{
    const QByteArray expected =
        (_settings.username + QLatin1Char(':') + _settings.password).toUtf8();
    // The Basic value is decoded from base64 and compared with username:password as UTF-8.
    return QByteArray::fromBase64(credentials) == expected;
}

SimResponse SimAuth::challenge(bool stale)
{
    // Every refusal passes here, so challengesSent counts them all. A template gets a newly
    // registered nonce even without a {nonce} placeholder, because the argument is made before
    // replace runs.
    ++_challenges;
    QByteArray value;
    if (_settings.challengeTemplate) {
        value = *_settings.challengeTemplate;
        value.replace("{realm}", realm().toUtf8())
            .replace("{nonce}", newNonce())
            .replace("{stale}", stale ? "true" : "false");
    } else if (_settings.basicOnly) {
        value = "Basic realm=\"" + realm().toUtf8() + '"';
    } else {
        value = "Digest qop=\"auth\", realm=\"" + realm().toUtf8() + "\", nonce=\"" + newNonce() +
                "\", stale=\"" + (stale ? "true" : "false") + "\", opaque=\"\", domain=\"::\"";
        if (_settings.sha256)
            value += ", algorithm=\"SHA-256\"";
    }
    // The body is always the unlocked form with the attempts left; lockedAnswer and checkDigest
    // overwrite it where needed.
    SimResponse response = SimResponse::xml(
        userCheckXml(QStringLiteral("unlock"), 0,
                     std::max(0, _settings.lockoutThreshold - _failuresInRow)),
        401);
    response.headers.append({"WWW-Authenticate", value});
    return response;
}

SimResponse SimAuth::emptyChallenge()
{
    // This still mints a nonce and counts as a challenge; only the header's value is emptied.
    SimResponse refusal = challenge(false);
    for (auto& [name, value] : refusal.headers)
        if (name == "WWW-Authenticate")
            value.clear();
    return refusal;
}

SimResponse SimAuth::lockedAnswer()
{
    SimResponse refusal = challenge(false);
    // Called only while locked, so _lockedUntil is set. The time is rounded up: 1500 ms left gives
    // 2 seconds, and in the plain-text form 61 seconds gives 2 minutes.
    const qint64 seconds = (_lockedUntil->remainingTime() + 999) / 1000;
    if (_settings.plainTextLock) {
        refusal.body = QStringLiteral("User Locked! Please try again after %1 minutes.")
                           .arg((seconds + 59) / 60)
                           .toUtf8();
        refusal.contentType = "text/plain";
    } else {
        refusal.body = userCheckXml(QStringLiteral("lock"), seconds, 0);
    }
    return refusal;
}

void SimAuth::recordFailure()
{
    ++_failedLogins;
    // A threshold of 0 turns locking off. The run is not cleared when a lock runs out, so the next
    // failure locks again at once; only a success or unlock() resets it.
    if (++_failuresInRow >= _settings.lockoutThreshold && _settings.lockoutThreshold > 0)
        _lockedUntil = QDeadlineTimer(_settings.lockoutDuration);
}

bool SimAuth::locked() const
{
    // An expired lock is left in place and just reads as unlocked.
    return _lockedUntil && !_lockedUntil->hasExpired();
}

void SimAuth::unlock()
{
    _lockedUntil.reset();
    _failuresInRow = 0;
}

void SimAuth::expireNonces()
{
    // Each known nonce now reads as expired, so its next use gets stale=true; the entries
    // themselves are kept.
    for (auto& [nonce, state] : _nonces)
        state.expiry = QDeadlineTimer(0);
}

QByteArray SimAuth::newNonce()
{
    // Access terminals send the base64 of 32 hex digits.
    QByteArray raw(16, Qt::Uninitialized);
    // 16 random bytes give 32 hex digits, and then 44 base64 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), 4);
    const QByteArray nonce = raw.toHex().toBase64();
    _nonces[nonce] = Nonce{QDeadlineTimer(_settings.nonceLifetime), 0};
    _nonceOrder.push_back(nonce);
    if (_nonceOrder.size() > maxNoncesKept) {
        _nonces.erase(_nonceOrder.front());
        _nonceOrder.pop_front();
    }
    return nonce;
}

QByteArray SimAuth::hash(const QByteArray& text) const
{
    // Lowercase hex of MD5 or SHA-256, the same algorithm for HA1, HA2 and the response.
    return QCryptographicHash::hash(text, _settings.sha256 ? QCryptographicHash::Sha256
                                                           : QCryptographicHash::Md5)
        .toHex();
}

QString SimAuth::realm()
{
    if (!_settings.realm.isEmpty())
        return _settings.realm;
    // Generated once per SimAuth and then reused, so every challenge names the same realm: for
    // example, 0x1a2b becomes DS-00001a2b.
    if (_generatedRealm.isEmpty())
        _generatedRealm = QStringLiteral("DS-") +
                          QString::number(QRandomGenerator::system()->generate(), 16)
                              .rightJustified(8, QLatin1Char('0'));
    return _generatedRealm;
}
