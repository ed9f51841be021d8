/*
 * Writes the exchange log's lines through the lcIsapi category. enable() switches that category's
 * debug output on with a filter rule, and enableFromEnvironment() calls it only for the right
 * variable value. The other functions each format one line from what their caller passes, so the
 * log holds only what those arguments carry.
 */
#include "app/isapi/exchange_log.h"

#include "app/isapi/isapi_log.h"

#include <QLoggingCategory>

namespace ExchangeLog {

void enable()
{
    // setFilterRules replaces rules set earlier through this call, leaving this one rule.
    QLoggingCategory::setFilterRules(QStringLiteral("vantiro.isapi.debug=true"));
}

void enableFromEnvironment()
{
    const QString level = qEnvironmentVariable("VANTIRO_LOG");
    // "DEBUG" or "Debug" also match; an unset variable reads as empty and leaves the log off.
    if (level.compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0)
        enable();
}

// A nonce count of 26 prints as nc=0000001a: eight hex digits, zero-padded.
void answered(const QByteArray& method, const QUrl& uri, int status,
              std::chrono::milliseconds taken, qint64 bytesSent, qint64 bytesReceived,
              quint32 nonceCount)
{
    // The path only: the query may name people.
    qCDebug(lcIsapi).noquote().nospace()
        << method << ' ' << uri.path() << " -> " << status << " in " << taken.count()
        << " ms, sent " << bytesSent << " bytes, received " << bytesReceived << " bytes, "
        << (nonceCount == 0
                ? QStringLiteral("unsigned")
                : QStringLiteral("Digest nc=%1").arg(nonceCount, 8, 16, QLatin1Char('0')));
}

void failed(const QByteArray& method, const QUrl& uri, std::chrono::milliseconds taken,
            const char* reason)
{
    qCDebug(lcIsapi).noquote().nospace()
        << method << ' ' << uri.path() << " failed after " << taken.count() << " ms: " << reason;
}

void challengeSeen(const QString& realm, bool sha256, bool qopAuth)
{
    // The realm comes from the terminal: quoted and escaped, it cannot forge a line.
    QString quotedRealm;
    // QDebug writes the realm quoted and escaped, then adds a space after it, which trimmed()
    // drops.
    QDebug(&quotedRealm) << realm;
    qCDebug(lcIsapi).noquote().nospace()
        << "Digest challenge seen: realm " << quotedRealm.trimmed() << ", "
        << (sha256 ? "SHA-256" : "MD5") << (qopAuth ? ", qop auth" : ", no qop")
        << "; the nonce count starts again";
}

void staleNonce()
{
    qCDebug(lcIsapi) << "Digest nonce stale: signing again with the new one";
}

void loginRejected()
{
    qCDebug(lcIsapi) << "login rejected: not tried again with the same password";
}

} // namespace ExchangeLog
