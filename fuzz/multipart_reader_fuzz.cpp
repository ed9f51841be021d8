// The event stream's part reader, fed each input whole and again in pieces of varying size: the
// parts must not depend on where the connection cut the bytes, no kept part may pass the limit,
// and the reader may hold little more than one part however the boundaries lie.
#include "app/errors.h"
#include "app/isapi/multipart_reader.h"
#include "fuzz/fuzz_target.h"

#include <random>

namespace {

// Small, so that inputs of a few KiB reach it.
constexpr qsizetype partLimit = 512;

struct Outcome {
    bool failed = false;
    bool finished = false;
    std::vector<MultipartReader::Part> parts;

    bool operator==(const Outcome& other) const
    {
        if (failed != other.failed || finished != other.finished ||
            parts.size() != other.parts.size())
            return false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].contentType != other.parts[i].contentType ||
                parts[i].body != other.parts[i].body ||
                parts[i].oversized != other.parts[i].oversized)
                return false;
        return true;
    }
};

// `seed` 0 delivers the bytes in one piece.
Outcome read(const QByteArray& bytes, unsigned seed)
{
    MultipartReader reader("b", partLimit);
    std::minstd_rand pieces(seed);
    Outcome outcome;
    try {
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype piece = seed == 0 ? bytes.size() : qsizetype(1 + pieces() % 97);
            for (auto& part : reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at))))
                outcome.parts.push_back(std::move(part));
            at += piece;
            if (reader.buffered() > partLimit + MultipartReader::headerLimit + 200)
                fuzzFailure("the reader held more than one part");
        }
    } catch (const HttpClientError&) {
        outcome.failed = true;
    }
    outcome.finished = reader.finished();
    return outcome;
}

} // namespace

VANTIRO_FUZZ_TARGET(multipart_reader)
{
    if (size == 0)
        return 0;
    const unsigned seed = 1 + data[0];
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const Outcome whole = read(bytes, 0);
    // A refusal may come at a different piece, but it must come either way.
    const Outcome cut = read(bytes, seed);
    if (whole.failed != cut.failed || (!whole.failed && !(cut == whole)))
        fuzzFailure("the parts depend on how the bytes were cut");
    for (const auto& part : whole.parts)
        if (part.body.size() > partLimit)
            fuzzFailure("a part above the limit was kept");
    return 0;
}
