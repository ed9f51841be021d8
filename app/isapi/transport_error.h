#pragma once

#include <QAbstractSocket>
#include <QString>

// Turns a socket's failure into the program's transport exception: SocketError, TlsError or
// HttpClientError. The one place where Qt's socket error codes are read.
[[noreturn]] void throwTransportError(QAbstractSocket::SocketError code, const QString& text);
