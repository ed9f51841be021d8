/*
 * Tests HttpResponseParser by feeding scripted bytes in pieces of 1, of 7 and all at once, and
 * expecting the same outcome each way. The parse helper keeps one growing buffer and feeds it
 * repeatedly until the parser is done, then compares what the parser left in the buffer as the
 * bytes for what follows. An HttpClientError counts as not HTTP and any other DeviceException as
 * too large. Bytes that run out before the answer is complete count as cut, unless the answer is
 * one that runs until close. One set of cases covers ordinary answers; another covers hostile
 * lengths, chunk sizes and heads under a 1000-byte body limit.
 */
#include "app/isapi/http_response_parser.h"

#include "app/errors.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

enum class Outcome { Answer, Cut, NotHttp, TooLarge };

// Fields left at their defaults describe a GET answered 200, kept alive, with nothing left over.
struct ParseCase {
    const char* name;
    QByteArray bytes; // everything the connection delivers before it ends
    Outcome outcome = Outcome::Answer;
    int status = 200;
    QByteArray body;
    bool keepAlive = true;
    QByteArray rest;            // bytes left over for what follows
    QByteArray method = "GET";
    std::map<QByteArray, QByteArray> headers = {};
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

struct Result {
    std::optional<HttpResponse> response;
    bool keepAlive = false;
    QByteArray rest;
    Outcome outcome = Outcome::Answer;
};

// Feeds the bytes in pieces of `step` (as a slow connection delivers them), then ends the
// connection if the answer is still open.
Result parse(const ParseCase& c, qsizetype step)
{
    // The 1000 is the body limit the TooLarge cases are built around.
    HttpResponseParser parser(c.method, 1000);
    Result result;
    QByteArray buffer;
    try {
        for (qsizetype at = 0; at < c.bytes.size() && !parser.done(); at += step) {
            buffer += c.bytes.mid(at, step);
            // The parser takes what it has used out of the buffer, so whatever stays behind is
            // checked as `rest`.
            parser.feed(buffer);
            if (parser.done())
                buffer += c.bytes.mid(at + step);
        }
        // This is reached only when the answer is not done; closed() is true for a body that runs
        // to the end of the connection (UntilClose) and false when bytes were missing (the Cut
        // cases).
        if (!parser.done() && !parser.closed()) {
            result.outcome = Outcome::Cut;
            return result;
        }
    } catch (const HttpClientError&) {
        result.outcome = Outcome::NotHttp;
        return result;
    } catch (const DeviceException&) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    result.keepAlive = parser.keepAlive();
    result.rest = buffer;
    result.response = parser.take();
    return result;
}

class Parsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, GivesTheAnswerWhateverPiecesItArrivesIn)
{
    const ParseCase& c = GetParam();
    // A step of 1 splits every line ending and length, 7 cuts at arbitrary places, and the full
    // size delivers everything in one read.
    for (const qsizetype step : {qsizetype(1), qsizetype(7), c.bytes.size()}) {
        SCOPED_TRACE(step);
        const Result result = parse(c, step);
        // Compared as int so a mismatch prints as a number.
        ASSERT_EQ(int(result.outcome), int(c.outcome));
        if (c.outcome != Outcome::Answer)
            continue;
        EXPECT_EQ(result.response->status, c.status);
        EXPECT_EQ(result.response->body, c.body);
        EXPECT_EQ(result.keepAlive, c.keepAlive);
        EXPECT_EQ(result.rest, c.rest);
        // Expected header names are lower-case, so the lookup also checks that names are folded.
        for (const auto& [name, value] : c.headers)
            EXPECT_EQ(result.response->headers.value(name), value) << name.constData();
    }
}

// Chunked ignores the extension ";name=x" and the trailer. ContinueThenAnswer skips the 100 and
// reports the 201. BareLineFeedsAndNoReason has a leading empty line, LF-only line ends and no
// reason phrase. HTTP/1.0 is not kept alive unless it says keep-alive. HEAD and 204 end at the
// head even with a Content-Length of 9.
INSTANTIATE_TEST_SUITE_P(
    Answers, Parsing,
    ::testing::Values(
        ParseCase{"Length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nServer: webs\r\n\r\nhello",
                  Outcome::Answer, 200, "hello", true, "", "GET", {{"server", "webs"}}},
        ParseCase{"LengthWithBytesAfter", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokEXTRA",
                  Outcome::Answer, 200, "ok", true, "EXTRA"},
        ParseCase{"Chunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "4;name=x\r\nhell\r\n1\r\no\r\n0\r\nTrailer: t\r\n\r\n",
                  Outcome::Answer, 200, "hello"},
        ParseCase{"UntilClose", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it",
                  Outcome::Answer, 200, "all of it", false},
        ParseCase{"ContinueThenAnswer",
                  "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n",
                  Outcome::Answer, 201, ""},
        ParseCase{"BareLineFeedsAndNoReason", "\r\nHTTP/1.1 401\nContent-Length: 1\n\nx",
                  Outcome::Answer, 401, "x"},
        // Challenges of several schemes come as separate headers; folded lines join their own.
        ParseCase{"RepeatedAndFoldedHeaders",
                  "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\",\r\n"
                  "  nonce=\"n\"\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
                  "Content-Length: 0\r\n\r\n",
                  Outcome::Answer, 401, "", true, "", "GET",
                  {{"www-authenticate", "Digest realm=\"r\", nonce=\"n\", Basic realm=\"r\""}}},
        ParseCase{"ConnectionClose", "HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 0\r\n\r\n",
                  Outcome::Answer, 200, "", false},
        ParseCase{"Http10", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", Outcome::Answer,
                  200, "ok", false},
        ParseCase{"Http10KeepAlive",
                  "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok",
                  Outcome::Answer, 200, "ok", true},
        ParseCase{"NoBodyAfterHead", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n",
                  Outcome::Answer, 200, "", true, "", "HEAD"},
        ParseCase{"NoBodyAfter204", "HTTP/1.1 204 No Content\r\n\r\n", Outcome::Answer, 204, ""},
        ParseCase{"CutInTheBody", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf",
                  Outcome::Cut},
        ParseCase{"CutInAChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nhalf",
                  Outcome::Cut},
        ParseCase{"CutInTheHead", "HTTP/1.1 200 OK\r\nContent-Le", Outcome::Cut},
        ParseCase{"NotHttp", "<html><body>Welcome</body></html>\r\n\r\n", Outcome::NotHttp},
        ParseCase{"BadStatus", "HTTP/1.1 2xx OK\r\n\r\n", Outcome::NotHttp},
        ParseCase{"BadLength", "HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\n", Outcome::NotHttp},
        ParseCase{"BadChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
                  Outcome::NotHttp},
        ParseCase{"ChunkLongerThanSaid",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
                  Outcome::NotHttp},
        ParseCase{"UnknownCoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nxx",
                  Outcome::NotHttp},
        // The limit is 1000 bytes here: announced, in chunks, or running to the end.
        ParseCase{"AnnouncedTooLarge", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n",
                  Outcome::TooLarge},
        ParseCase{"ChunksTooLarge",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" +
                      QByteArray(500, 'a') + "\r\n1f5\r\n",
                  Outcome::TooLarge},
        ParseCase{"UntilCloseTooLarge", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(1001, 'a'),
                  Outcome::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

// Lengths and heads from a peer that does not play by the rules: each is refused at once, with
// the transport's own error, before it can wrap a size or grow a buffer without end.
const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
// Each case appends its own Content-Length value and the end of the head.
const QByteArray sized = "HTTP/1.1 200 OK\r\nContent-Length: ";

// 0x7fffffffffffffff is 2^63−1, so adding it to the 1 byte already read would go past a signed
// 64-bit total; sixteen Fs is beyond signed 64 bits on its own. More than sixteen digits is
// refused as not HTTP even when the value is 1. A length of twenty-three digits is too large, and
// "0002" reads as 2.
INSTANTIATE_TEST_SUITE_P(
    Hostile, Parsing,
    ::testing::Values(
        ParseCase{"ChunkSizeNearTwoToThe63",
                  chunked + "1\r\na\r\n7fffffffffffffff\r\n" + QByteArray(600, 'b'),
                  Outcome::TooLarge},
        ParseCase{"ChunkSizeOfSixteenFs", chunked + "ffffffffffffffff\r\n", Outcome::TooLarge},
        ParseCase{"ChunkSizeOverSixteenDigits", chunked + "00000000000000001\r\na\r\n0\r\n\r\n",
                  Outcome::NotHttp},
        ParseCase{"ChunkSizeWithPlus", chunked + "+1\r\na\r\n0\r\n\r\n", Outcome::NotHttp},
        ParseCase{"ChunkSizeWithMinus", chunked + "-1\r\na\r\n0\r\n\r\n", Outcome::NotHttp},
        ParseCase{"ChunkSizeWithPrefix", chunked + "0x1\r\na\r\n0\r\n\r\n", Outcome::NotHttp},
        ParseCase{"ChunkSizeWithTrailingBytes", chunked + "1 1\r\na\r\n0\r\n\r\n",
                  Outcome::NotHttp},
        ParseCase{"ChunkSizeEmpty", chunked + "\r\na\r\n0\r\n\r\n", Outcome::NotHttp},
        ParseCase{"ChunkLineBeyondItsLimit",
                  chunked + "1;" + QByteArray(2000, 'e') + "\r\na\r\n0\r\n\r\n",
                  Outcome::NotHttp},
        ParseCase{"EndlessTrailer",
                  chunked + "0\r\n" + QByteArray("Field: value\r\n").repeated(6000) + "\r\n",
                  Outcome::NotHttp},
        ParseCase{"LengthBeyondSixtyFourBits", sized + "99999999999999999999999\r\n\r\n",
                  Outcome::TooLarge},
        ParseCase{"LengthWithPlus", sized + "+1\r\n\r\na", Outcome::NotHttp},
        ParseCase{"LengthList", sized + "1, 1\r\n\r\na", Outcome::NotHttp},
        ParseCase{"LengthEmpty", sized + "\r\n\r\n", Outcome::NotHttp},
        ParseCase{"LengthWithLeadingZeros", sized + "0002\r\n\r\nok", Outcome::Answer, 200,
                  "ok"},
        ParseCase{"StatusWithSign", "HTTP/1.1 +20 OK\r\nContent-Length: 0\r\n\r\n",
                  Outcome::NotHttp},
        // The head limit holds for a head that arrives whole as for one that never ends.
        ParseCase{"WholeHeadBeyondItsLimit",
                  "HTTP/1.1 200 OK\r\nX: " + QByteArray(70 * 1024, 'a') +
                      "\r\nContent-Length: 0\r\n\r\n",
                  Outcome::NotHttp},
        ParseCase{"InformationalHeadBeyondItsLimit",
                  "HTTP/1.1 100 Continue\r\nX: " + QByteArray(70 * 1024, 'a') +
                      "\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
                  Outcome::NotHttp},
        ParseCase{"ManySmallChunksInOneRead",
                  chunked + QByteArray("1\r\na\r\n").repeated(900) + "0\r\n\r\nNEXT",
                  Outcome::Answer, 200, QByteArray(900, 'a'), true, "NEXT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The head never ends and is already past its limit, so feed throws at once instead of waiting for
// more bytes.
TEST(Parsing, HeadWithoutEndIsNotHttp)
{
    HttpResponseParser parser("GET", 1000);
    QByteArray buffer = "HTTP/1.1 200 OK\r\nX: " + QByteArray(70 * 1024, 'a');
    EXPECT_THROW(parser.feed(buffer), HttpClientError);
}

} // namespace
