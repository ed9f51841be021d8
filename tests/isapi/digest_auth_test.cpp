/*
 * Checks the Digest authentication helpers. parseDigestChallenge reads a WWW-Authenticate header
 * into a DigestChallenge, digestAuthorization signs a request from that challenge, and
 * isStaleChallenge looks for the stale flag. Signing is tested against RFC vectors and
 * hand-computed MD5 values. Parsing is tested against a table of header dialects sent by
 * terminals, cameras and recorders, including malformed headers and ones carrying control
 * characters, which must be refused.
 */
#include "app/isapi/digest_auth.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

struct RfcVector {
    const char* algorithm;
    const char* response;
};

// Names each parameterised case by its algorithm in test output.
void PrintTo(const RfcVector& c, std::ostream* out)
{
    *out << c.algorithm;
}

class RfcExample : public ::testing::TestWithParam<RfcVector> {};

// RFC 7616, section 3.9.1: the same request signed with MD5 and with SHA-256.
TEST_P(RfcExample, ReproducesTheResponse)
{
    // Only the algorithm token changes between the two cases; realm, qop list, nonce and opaque
    // stay the same.
    const QByteArray header = QByteArray("Digest realm=\"http-auth@example.org\", "
                                         "qop=\"auth, auth-int\", algorithm=") +
                              GetParam().algorithm +
                              ", nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                              "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"";
    const auto challenge = parseDigestChallenge(header);
    ASSERT_TRUE(challenge);
    // A nonce count of 1 and a fixed client nonce make the signature deterministic.
    const QByteArray authorization = digestAuthorization(
        *challenge, QStringLiteral("Mufasa"), QStringLiteral("Circle of Life"), "GET",
        QUrl(QStringLiteral("http://www.example.org/dir/index.html")), 1,
        "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");
    // The challenge offers auth and auth-int and the signer picks auth; the count is written as
    // eight hex digits.
    EXPECT_EQ(authorization,
              QByteArray("Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
                         "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                         "uri=\"/dir/index.html\", algorithm=") +
                  GetParam().algorithm + ", response=\"" + GetParam().response +
                  "\", qop=auth, nc=00000001, "
                  "cnonce=\"f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ\", "
                  "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"");
}

INSTANTIATE_TEST_SUITE_P(
    Rfc7616, RfcExample,
    ::testing::Values(RfcVector{"MD5", "8ca523f5e9506fed4657c9700eebdbec"},
                      RfcVector{"SHA-256", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db"
                                           "5856cb6c1"}));

TEST(DigestSigning, WithoutQopUsesTheShortFormAndQueryBelongsToTheUri)
{
    // Realm r, nonce n, no SHA-256, and neither qop nor opaque, so the signer must fall back to
    // the form without qop, nc and cnonce.
    DigestChallenge challenge{QStringLiteral("r"), QStringLiteral("n"), false,
                                      std::nullopt, std::nullopt};
    const QByteArray header = digestAuthorization(
        challenge, QStringLiteral("u"), QStringLiteral("p"), "GET",
        QUrl(QStringLiteral("http://h:81/a/b?format=json&x=1")), 0x1a, "c");
    // MD5(MD5("u:r:p") ":n:" MD5("GET:/a/b?format=json&x=1"))
    EXPECT_EQ(header, QByteArray("Digest username=\"u\", realm=\"r\", nonce=\"n\", "
                                 "uri=\"/a/b?format=json&x=1\", algorithm=MD5, "
                                 "response=\"12caeff3ca4d9d8711e6362bb3c81fa4\""));
}

struct ChallengeCase {
    const char* name;
    QByteArray header;
    bool parsed;
    // These defaults serve the cases that only check for a parse failure; a null opaque means the
    // parsed challenge must have none.
    const char* realm = "";
    const char* nonce = "";
    bool sha256 = false;
    bool qopAuth = false;
    const char* opaque = nullptr;
};

void PrintTo(const ChallengeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChallengeParsing : public ::testing::TestWithParam<ChallengeCase> {};

TEST_P(ChallengeParsing, ReadsTheDialect)
{
    const ChallengeCase& c = GetParam();
    const auto challenge = parseDigestChallenge(c.header);
    // A refused header must come back as no value at all, not as a half-filled challenge.
    ASSERT_EQ(challenge.has_value(), c.parsed);
    if (!challenge)
        return;
    EXPECT_EQ(challenge->realm, QString::fromUtf8(c.realm));
    EXPECT_EQ(challenge->nonce, QString::fromUtf8(c.nonce));
    EXPECT_EQ(challenge->sha256, c.sha256);
    // qop counts as present only when auth is offered; a list holding only auth-int leaves it
    // empty.
    EXPECT_EQ(challenge->qop.has_value(), c.qopAuth);
    EXPECT_EQ(challenge->opaque.has_value(), c.opaque != nullptr);
    // An empty opaque is still present and must equal the empty string.
    if (c.opaque && challenge->opaque) {
        EXPECT_EQ(*challenge->opaque, QString::fromUtf8(c.opaque));
    }
}

// The table covers quoted and unquoted values and any letter case in names and algorithm. It also
// covers a later duplicate key overriding an earlier one, backslash escapes, and a Digest scheme
// following another scheme. Control characters, an unclosed quote, Basic alone, a missing nonce
// and an empty header must all be refused.
INSTANTIATE_TEST_SUITE_P(
    Dialects, ChallengeParsing,
    ::testing::Values(
        ChallengeCase{"AccessTerminal",
                      "Digest qop=\"auth\", realm=\"DS-1a2b3c4d\", nonce=\"ZjA=\", "
                      "stale=\"false\", opaque=\"\", domain=\"::\"",
                      true, "DS-1a2b3c4d", "ZjA=", false, true, ""},
        ChallengeCase{"CameraWithParentheses",
                      "Digest realm=\"IP Camera(C1234)\", nonce=\"0a1b\", stale=\"FALSE\", "
                      "qop=\"auth\"",
                      true, "IP Camera(C1234)", "0a1b", false, true},
        ChallengeCase{"RecorderColonsInNonce",
                      "Digest algorithm=\"MD5\", realm=\"DVR\", "
                      "nonce=\"0123456789abcdef0123456789abcdef:1700000000000\", qop=\"auth\"",
                      true, "DVR", "0123456789abcdef0123456789abcdef:1700000000000", false, true},
        ChallengeCase{"UnquotedUpperCaseNamesLowerCaseSha",
                      "DIGEST REALM=r1, NONCE=n1,QOP=auth , ALGORITHM=sha-256", true, "r1", "n1",
                      true, true},
        ChallengeCase{"QopListWithAuth", "Digest realm=\"r\", nonce=\"n\", qop=\"auth,auth-int\"",
                      true, "r", "n", false, true},
        ChallengeCase{"QopOnlyAuthInt", "Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"", true,
                      "r", "n", false, false},
        ChallengeCase{"LaterKeyWins", "Digest realm=\"a\", nonce=\"n\", realm=\"b\"", true, "b",
                      "n"},
        ChallengeCase{"EscapedQuotes",
                      R"(Digest realm="say \"hi\" \\o/", nonce="n\"", opaque="a\,b")", true,
                      R"(say "hi" \o/)", "n\"", false, false, "a,b"},
        // İ lower-cases to two characters; the parameters after "Digest" are still found.
        ChallengeCase{"NonAsciiLetterFirst", "\xc4\xb0 Digest realm=\"r\", nonce=\"n\"", true,
                      "r", "n"},
        ChallengeCase{"SchemeAfterAnother", "Basic realm=\"b\", Digest realm=\"r\", nonce=n", true,
                      "r", "n"},
        // Control characters would reach the Authorization header sent back.
        ChallengeCase{"CarriageReturn", "Digest realm=\"r\r\nX-Injected: 1\", nonce=\"n\"", false},
        ChallengeCase{"Nul", QByteArray("Digest realm=\"r\0\", nonce=\"n\"", 28), false},
        ChallengeCase{"UnfinishedQuote", "Digest nonce=\"n\", realm=\"r", false},
        ChallengeCase{"BasicOnly", "Basic realm=\"old camera\"", false},
        ChallengeCase{"NoNonce", "Digest realm=\"r\", qop=\"auth\"", false},
        ChallengeCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Stale is read as a parameter name and value: letter case, spaces around the equals sign and
// quotes do not matter, but the value must be exactly true.
TEST(StaleMarker, IsReadWithoutRegardToCaseOrQuotes)
{
    EXPECT_TRUE(isStaleChallenge("Digest realm=\"r\", stale=\"true\""));
    EXPECT_TRUE(isStaleChallenge("Digest realm=\"r\", STALE = TRUE"));
    EXPECT_FALSE(isStaleChallenge("Digest realm=\"r\", stale=\"false\""));
    EXPECT_FALSE(isStaleChallenge("Digest realm=\"r\""));
    // Only the parameter counts, not the same words inside another value.
    EXPECT_FALSE(isStaleChallenge("Digest realm=\"stale=true\", nonce=\"n\""));
    EXPECT_FALSE(isStaleChallenge("Digest realm=\"r\", stale=\"trueish\""));
}

TEST(DigestSigning, EscapesQuotesInQuotedValues)
{
    // Escapes are removed on parsing, so the realm holds bare quotes and opaque ends in a single
    // backslash.
    const auto challenge =
        parseDigestChallenge(R"(Digest realm="a \"b\"", nonce="n", opaque="o\\")");
    ASSERT_TRUE(challenge);
    const QByteArray header = digestAuthorization(
        *challenge, QStringLiteral("u\"x"), QStringLiteral("p"), "GET",
        QUrl(QStringLiteral("http://h/a")), 1, "c");
    // The hash is taken over the values themselves: MD5(MD5(u"x:a "b":p) ":n:" MD5(GET:/a)).
    const auto md5 = [](const QByteArray& text) {
        return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    };
    const QByteArray response = md5(md5(R"(u"x:a "b":p)") + ":n:" + md5("GET:/a"));
    // Escaping is added back only when writing the header: the quotes in the user name and realm,
    // and the backslash in opaque.
    EXPECT_EQ(header, QByteArray(R"(Digest username="u\"x", realm="a \"b\"", nonce="n", )"
                                 R"(uri="/a", algorithm=MD5, response=")") +
                          response + R"(", opaque="o\\")");
}

} // namespace
