#include "app/isapi/transport_error.h"

#include "app/errors.h"

void throwTransportError(QNetworkReply::NetworkError code, const QString& text)
{
    switch (code) {
    case QNetworkReply::TimeoutError:
        throw TimeoutError(text);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        throw SocketError(text);
    case QNetworkReply::SslHandshakeFailedError:
        throw TlsError(text);
    default:
        throw HttpClientError(text);
    }
}
