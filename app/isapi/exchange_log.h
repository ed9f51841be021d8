#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

// The exchange log for troubleshooting: one line per request to a terminal and one per Digest
// step, as debug lines of the vantiro.isapi category on stderr. It is off unless asked for
// (`vantiro --verbose`, or VANTIRO_LOG=debug), and it never shows what could identify or
// unlock anything: no query strings, headers, bodies or nonces, only their sizes.
namespace ExchangeLog {

void enable();
// Turns the log on when VANTIRO_LOG is "debug".
void enableFromEnvironment();

// `nonceCount` is 0 for an unsigned request.
void answered(const QByteArray& method, const QUrl& uri, int status,
              std::chrono::milliseconds taken, qint64 bytesSent, qint64 bytesReceived,
              quint32 nonceCount);
void failed(const QByteArray& method, const QUrl& uri, std::chrono::milliseconds taken,
            const char* reason);
void challengeSeen(const QString& realm, bool sha256, bool qopAuth);
void staleNonce();
void loginRejected();

} // namespace ExchangeLog
