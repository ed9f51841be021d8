// The HTTP answer reader, fed each input whole and again in pieces of varying size: a
// connection may cut an answer anywhere, and the outcome must not depend on where.
#include "app/errors.h"
#include "app/isapi/http_response_parser.h"
#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <random>

namespace {

// Small, so that inputs of a few KiB reach the body limit.
constexpr qint64 bodyLimit = 2048;

struct Outcome {
    QString error;
    bool done = false;
    bool keepAlive = false;
    HttpResponse response;
    QByteArray rest;

    bool operator==(const Outcome& other) const
    {
        return error == other.error && done == other.done && keepAlive == other.keepAlive &&
               response.status == other.response.status &&
               response.headers == other.response.headers &&
               response.body == other.response.body && rest == other.rest;
    }
};

// `seed` 0 delivers the bytes in one piece.
Outcome read(const QByteArray& bytes, const QByteArray& method, unsigned seed)
{
    HttpResponseParser parser(method, bodyLimit);
    std::minstd_rand pieces(seed);
    Outcome outcome;
    QByteArray buffer;
    try {
        qsizetype at = 0;
        while (at < bytes.size() && !parser.done()) {
            const qsizetype piece = seed == 0 ? bytes.size() : qsizetype(1 + pieces() % 97);
            buffer += bytes.mid(at, piece);
            at += piece;
            parser.feed(buffer);
        }
        buffer += bytes.mid(at);
        outcome.done = parser.done() || parser.closed();
    } catch (const VantiroError& e) {
        outcome.error = e.message();
        return outcome;
    }
    if (outcome.done) {
        outcome.keepAlive = parser.keepAlive();
        outcome.response = parser.take();
        outcome.rest = buffer;
    }
    return outcome;
}

} // namespace

VANTIRO_FUZZ_TARGET(http_response)
{
    if (size == 0)
        return 0;
    // The first byte picks the method and the cutting; the rest is what the connection brings.
    const QByteArray method = data[0] & 1 ? "HEAD" : "GET";
    const unsigned seed = 1 + (data[0] >> 1);
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const Outcome whole = read(bytes, method, 0);
    if (!(read(bytes, method, seed) == whole))
        fuzzFailure("the answer depends on how the bytes were cut");
    if (whole.done && whole.response.body.size() > bodyLimit)
        fuzzFailure("a body above the limit was taken");
    return 0;
}
