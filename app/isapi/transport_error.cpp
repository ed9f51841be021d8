/*
 * Maps a Qt socket error code to the exception thrown for it: a timeout to TimeoutError; refused,
 * closed or unreachable connections, network, resource and proxy failures to SocketError; TLS
 * failures to TlsError.
 */
#include "app/isapi/transport_error.h"

#include "app/errors.h"

void throwTransportError(QAbstractSocket::SocketError code, const QString& text)
{
    switch (code) {
    case QAbstractSocket::SocketTimeoutError:
        throw TimeoutError(text);
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::TemporaryError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
        throw SocketError(text);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        throw TlsError(text);
    // Every code not named above, UnknownSocketError included, ends as HttpClientError.
    default:
        throw HttpClientError(text);
    }
}
