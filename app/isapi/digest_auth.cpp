#include "app/isapi/digest_auth.h"

#include "app/isapi/http_connection.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>

namespace {

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Control bytes in a challenge would travel back into the Authorization header we send.
bool isControl(char c)
{
    return (uchar(c) < 0x20 && c != '\t') || c == '\x7f';
}

qsizetype skipSpace(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

using Parameters = std::map<QByteArray, QByteArray>;

// The parameters after "Digest " in a challenge header, keys in lower case; a later key replaces
// an earlier one. Firmware varies the order and case of parameters, quotes some and not others,
// and puts colons and parentheses inside quoted values. None when the header has no Digest
// challenge or holds control characters. One pass over the header, whatever it holds.
std::optional<Parameters> challengeParameters(const QByteArray& header)
{
    if (std::any_of(header.begin(), header.end(), isControl))
        return std::nullopt;
    // Lower case of ASCII letters only, so that positions match the header's own.
    const qsizetype start = header.toLower().indexOf("digest ");
    if (start < 0)
        return std::nullopt;

    Parameters parameters;
    const qsizetype end = header.size();
    qsizetype at = start + 7;
    while (at < end) {
        if (!isWordByte(header[at])) {
            ++at;
            continue;
        }
        const qsizetype keyStart = at;
        while (at < end && isWordByte(header[at]))
            ++at;
        qsizetype next = skipSpace(header, at);
        if (next == end || header[next] != '=')
            continue; // a word that names no parameter, such as another scheme
        const QByteArray key = header.mid(keyStart, at - keyStart).toLower();
        next = skipSpace(header, next + 1);
        QByteArray value;
        if (next < end && header[next] == '"') {
            // A quoted string: a backslash takes the byte after it as it is.
            bool finished = false;
            for (++next; next < end && !finished; ++next) {
                if (header[next] == '\\' && next + 1 < end)
                    value += header[++next];
                else if (header[next] == '"')
                    finished = true;
                else
                    value += header[next];
            }
            if (!finished)
                break; // nothing after an unfinished quote can be read reliably
        } else {
            const qsizetype valueStart = next;
            while (next < end && header[next] != ' ' && header[next] != '\t' &&
                   header[next] != ',')
                ++next;
            value = header.mid(valueStart, next - valueStart);
        }
        parameters.insert_or_assign(key, value);
        at = next;
    }
    return parameters;
}

// A value inside double quotes, with the quotes and backslashes in it escaped.
QByteArray quoted(const QByteArray& value)
{
    QByteArray text = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

} // namespace

std::optional<DigestChallenge> parseDigestChallenge(const QByteArray& header)
{
    const auto parameters = challengeParameters(header);
    if (!parameters || !parameters->contains("realm") || !parameters->contains("nonce"))
        return std::nullopt;
    const auto value = [&parameters](const char* key) {
        const auto it = parameters->find(key);
        return it == parameters->end() ? QString() : QString::fromUtf8(it->second);
    };

    DigestChallenge challenge;
    challenge.realm = value("realm");
    challenge.nonce = value("nonce");
    challenge.sha256 = value("algorithm").toUpper().contains(QStringLiteral("SHA-256"));
    if (parameters->contains("opaque"))
        challenge.opaque = value("opaque");
    const auto qops = value("qop").split(QLatin1Char(','));
    for (const QString& qop : qops)
        if (qop.trimmed() == QStringLiteral("auth"))
            challenge.qop = QStringLiteral("auth");
    return challenge;
}

bool isStaleChallenge(const QByteArray& header)
{
    // Read as a parameter of its own, so that the word inside a quoted realm says nothing.
    const auto parameters = challengeParameters(header);
    if (!parameters)
        return false;
    const auto stale = parameters->find("stale");
    return stale != parameters->end() && stale->second.compare("true", Qt::CaseInsensitive) == 0;
}

QByteArray digestAuthorization(const DigestChallenge& challenge, const QString& username,
                               const QString& password, const QByteArray& method, const QUrl& uri,
                               quint32 nc, const QByteArray& cnonce)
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

    QByteArray header = "Digest username=" + quoted(username.toUtf8()) +
                        ", realm=" + quoted(challenge.realm.toUtf8()) + ", nonce=" + quoted(nonce) +
                        ", uri=" + quoted(digestUri) +
                        ", algorithm=" + (challenge.sha256 ? "SHA-256" : "MD5") +
                        ", response=" + quoted(response);
    if (challenge.qop)
        header += ", qop=auth, nc=" + ncText + ", cnonce=" + quoted(cnonce);
    if (challenge.opaque)
        header += ", opaque=" + quoted(challenge.opaque->toUtf8());
    return header;
}
