#pragma once

#include <QNetworkReply>
#include <QString>

// Turns a failed reply's error into the program's transport exception: TimeoutError,
// SocketError, TlsError or HttpClientError. The one place where Qt's error codes are read.
[[noreturn]] void throwTransportError(QNetworkReply::NetworkError code, const QString& text);
