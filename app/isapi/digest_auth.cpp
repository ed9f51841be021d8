// The Digest arithmetic of DigestClient: reading challenges and signing requests.
#include "app/isapi/digest_client.h"
#include "app/isapi/http_connection.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <map>

std::optional<DigestClient::Challenge> DigestClient::_parseChallenge(const QByteArray& header)
{
    if (header.isEmpty())
        return std::nullopt;
    const QString text = QString::fromUtf8(header);
    const qsizetype start = text.toLower().indexOf(QStringLiteral("digest "));
    if (start < 0)
        return std::nullopt;

    // Firmware varies the order and case of parameters, quotes some and not others, and puts
    // colons and parentheses inside quoted values.
    static const QRegularExpression parameter(
        QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|([^\s,]*)))re"));
    std::map<QString, QString> params;
    auto matches = parameter.globalMatch(text.mid(start + 7));
    while (matches.hasNext()) {
        const auto match = matches.next();
        params[match.captured(1).toLower()] =
            match.capturedStart(2) >= 0 ? match.captured(2) : match.captured(3);
    }
    if (!params.contains(QStringLiteral("realm")) || !params.contains(QStringLiteral("nonce")))
        return std::nullopt;

    Challenge challenge;
    challenge.realm = params[QStringLiteral("realm")];
    challenge.nonce = params[QStringLiteral("nonce")];
    challenge.sha256 = params[QStringLiteral("algorithm")].toUpper().contains(
        QStringLiteral("SHA-256"));
    if (params.contains(QStringLiteral("opaque")))
        challenge.opaque = params[QStringLiteral("opaque")];
    const auto qops = params[QStringLiteral("qop")].split(QLatin1Char(','));
    for (const QString& qop : qops)
        if (qop.trimmed() == QStringLiteral("auth"))
            challenge.qop = QStringLiteral("auth");
    return challenge;
}

bool DigestClient::_isStale(const QByteArray& header)
{
    static const QRegularExpression stale(QStringLiteral(R"re(stale\s*=\s*"?true)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    return stale.match(QString::fromUtf8(header)).hasMatch();
}

QByteArray DigestClient::_authorization(const Challenge& challenge, const QString& username,
                                        const QString& password, const QByteArray& method,
                                        const QUrl& uri, quint32 nc, const QByteArray& cnonce)
{
    const auto algorithm =
        challenge.sha256 ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    const auto hash = [algorithm](const QByteArray& text) {
        return QCryptographicHash::hash(text, algorithm).toHex();
    };
    // The digest uri must equal the request target on the wire, query included.
    const QByteArray digestUri = HttpConnection::requestTarget(uri);
    const QByteArray ncText = QByteArray::number(nc, 16).rightJustified(8, '0');
    const QByteArray nonce = challenge.nonce.toUtf8();

    const QByteArray ha1 =
        hash(username.toUtf8() + ':' + challenge.realm.toUtf8() + ':' + password.toUtf8());
    const QByteArray ha2 = hash(method + ':' + digestUri);
    const QByteArray response =
        challenge.qop ? hash(ha1 + ':' + nonce + ':' + ncText + ':' + cnonce + ":auth:" + ha2)
                      : hash(ha1 + ':' + nonce + ':' + ha2);

    QByteArray header = "Digest username=\"" + username.toUtf8() + "\", realm=\"" +
                        challenge.realm.toUtf8() + "\", nonce=\"" + nonce + "\", uri=\"" +
                        digestUri + "\", algorithm=" + (challenge.sha256 ? "SHA-256" : "MD5") +
                        ", response=\"" + response + '"';
    if (challenge.qop)
        header += ", qop=auth, nc=" + ncText + ", cnonce=\"" + cnonce + '"';
    if (challenge.opaque)
        header += ", opaque=\"" + challenge.opaque->toUtf8() + '"';
    return header;
}
