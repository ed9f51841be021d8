// The Digest challenge reader and the signer: whatever a challenge holds, the Authorization
// header made from it is one clean line whose quoted values read back as they were.
#include "app/isapi/digest_auth.h"
#include "fuzz/fuzz_target.h"

#include <QUrl>

#include <algorithm>

VANTIRO_FUZZ_TARGET(digest_challenge)
{
    const QByteArray header = fuzzBytes(data, size);
    isStaleChallenge(header);
    const auto challenge = parseDigestChallenge(header);
    if (!challenge)
        return 0;
    const QByteArray authorization = digestAuthorization(
        *challenge, QStringLiteral("admin\"\\"), QStringLiteral("secret"), "GET",
        QUrl(QStringLiteral("http://127.0.0.1/ISAPI/System/deviceInfo?format=json")), 1,
        "0123456789abcdef");
    if (std::any_of(authorization.begin(), authorization.end(),
                    [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == '\x7f'; }))
        fuzzFailure("a control character reached the Authorization header");
    const auto echoed = parseDigestChallenge(authorization);
    if (!echoed || echoed->realm != challenge->realm || echoed->nonce != challenge->nonce ||
        echoed->opaque != challenge->opaque)
        fuzzFailure("a quoted value of the Authorization header reads back differently");
    return 0;
}
