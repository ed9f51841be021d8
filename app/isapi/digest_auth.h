#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The Digest arithmetic of DigestClient: reading challenges and signing requests.

struct DigestChallenge {
    QString realm;
    QString nonce;
    bool sha256 = false;
    std::optional<QString> opaque;
    std::optional<QString> qop; // "auth" or none
};

// The challenge of a WWW-Authenticate header; none when it holds no usable Digest challenge.
std::optional<DigestChallenge> parseDigestChallenge(const QByteArray& header);
// Whether the header says the nonce went stale (the password was not refused).
bool isStaleChallenge(const QByteArray& header);
// The Authorization value for one request signed with nonce count `nc`.
QByteArray digestAuthorization(const DigestChallenge& challenge, const QString& username,
                               const QString& password, const QByteArray& method, const QUrl& uri,
                               quint32 nc, const QByteArray& cnonce);
