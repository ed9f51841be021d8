/*
 * Tests a streaming multipart reader that is fed bytes and hands back completed parts. Each stream
 * goes through readAll, which feeds it once whole and once a byte at a time and requires both
 * readers to give the same parts and the same finished state. The cases cover CR LF and bare LF
 * line ends, pictures left out of the result, and parts ended by their Content-Length or by an
 * earlier boundary. They also cover oversized parts reported without a body, bounded buffering of
 * dropped data, refused endless headers, and taking the boundary out of a Content-Type value.
 */
#include "app/errors.h"
#include "app/isapi/multipart_reader.h"

#include <gtest/gtest.h>

namespace {

using Part = MultipartReader::Part;

// The parts a stream brings, read whole and again byte by byte: a connection may cut anywhere.
std::vector<Part> readAll(const QByteArray& stream, bool* finished = nullptr,
                          qsizetype limit = MultipartReader::defaultPartLimit)
{
    // Both readers get the same limit, so oversized parts are judged alike in the two passes.
    MultipartReader whole("MIME_boundary", limit);
    std::vector<Part> parts = whole.feed(stream);
    MultipartReader pieces("MIME_boundary", limit);
    std::vector<Part> again;
    // One byte per feed call puts a cut at every possible place: inside the boundary line, the
    // headers and the body.
    for (qsizetype i = 0; i < stream.size(); ++i)
        for (Part& part : pieces.feed(stream.mid(i, 1)))
            again.push_back(std::move(part));
    EXPECT_EQ(again.size(), parts.size());
    // The min bound keeps indexing in range when the counts differ; that mismatch has already been
    // reported just above.
    for (std::size_t i = 0; i < std::min(again.size(), parts.size()); ++i) {
        EXPECT_EQ(again[i].contentType, parts[i].contentType);
        EXPECT_EQ(again[i].body, parts[i].body);
    }
    EXPECT_EQ(pieces.finished(), whole.finished());
    if (finished)
        *finished = whole.finished();
    return parts;
}

// The Content-Length always equals the body size; for example, a body of "{}" gives
// "Content-Length: 2". The trailing eol is the line end that belongs before the next boundary, not
// to the body.
QByteArray part(const QByteArray& type, const QByteArray& body, const QByteArray& eol = "\r\n")
{
    return "--MIME_boundary" + eol + "Content-Type: " + type + eol + "Content-Length: " +
           QByteArray::number(body.size()) + eol + eol + body + eol;
}

TEST(MultipartReaderTest, ReadsEventPartsAndDropsPictures)
{
    const QByteArray json = R"({"eventType":"AccessControllerEvent","AccessControllerEvent":{"serialNo":7}})";
    const QByteArray xml = "<EventNotificationAlert><eventType>heartBeat</eventType></EventNotificationAlert>";
    // A picture body of over 5000 bytes, which must not appear among the results.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(5000, '\x55') + "\xff\xd9";
    const struct {
        const char* name;
        QByteArray eol;
    } forms[] = {{"CR LF", "\r\n"}, {"LF alone", "\n"}};
    for (const auto& form : forms) {
        bool finished = false;
        // The stream opens with a bare line end before the first boundary line, so text ahead of
        // the first boundary has to be passed over.
        const std::vector<Part> parts = readAll(
            form.eol + part("application/json; charset=\"UTF-8\"", json, form.eol) +
                part("image/jpeg", jpeg, form.eol) + part("application/xml", xml, form.eol) +
                "--MIME_boundary--" + form.eol,
            &finished);
        // Two parts, not three: the image/jpeg part between the JSON and the XML ones is dropped.
        ASSERT_EQ(parts.size(), 2u) << form.name;
        EXPECT_EQ(parts[0].contentType, "application/json; charset=\"UTF-8\"");
        EXPECT_EQ(parts[0].body, json) << form.name;
        EXPECT_EQ(parts[1].body, xml) << form.name;
        EXPECT_TRUE(finished) << form.name;
    }
}

// A part is complete once its announced length came (an event is handed on at once); a boundary
// line within that length ends it early; whatever lies between its end and the next boundary is
// skipped, so that a miscounted length never costs the next part.
TEST(MultipartReaderTest, APartEndsByItsLengthOrAtAnEarlierBoundary)
{
    // The body quotes the boundary text in mid-line, which must not be taken for a boundary line.
    const QByteArray body = R"({"note":"a line --MIME_boundary inside is no boundary"})";
    const struct {
        const char* name;
        QByteArray lengthHeader;
        QByteArray expected;
    } cases[] = {
        {"exact length", "Content-Length: " + QByteArray::number(body.size()) + "\r\n", body},
        {"no length", "", body},
        {"length too short", "Content-Length: 5\r\n", body.left(5)},
        {"length too long", "Content-Length: 500\r\n", body},
    };
    for (const auto& c : cases) {
        // Without a Content-Length only the following boundary line ends the first part, and the
        // CR LF before that line is not counted in the body.
        const QByteArray stream = "--MIME_boundary\r\nContent-Type: application/json\r\n" +
                                  c.lengthHeader + "\r\n" + body + "\r\n--MIME_boundary\r\n"
                                  "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        // With length 5 the body is cut after 5 bytes and the rest up to the boundary skipped;
        // with length 500 the boundary line ends it first.
        const std::vector<Part> parts = readAll(stream);
        ASSERT_EQ(parts.size(), 2u) << c.name;
        EXPECT_EQ(parts[0].body, c.expected) << c.name;
        EXPECT_EQ(parts[1].body, "{}") << c.name << ": complete without a boundary after it";
    }
}

TEST(MultipartReaderTest, APartAboveTheLimitIsReportedAndTheNextOneRead)
{
    // With a limit of 100, the 300-byte first part comes back marked oversized with an empty body,
    // and the 2-byte second part comes back whole.
    const std::vector<Part> parts = readAll(part("application/json", QByteArray(300, 'x')) +
                                                part("application/json", "{}") + "--MIME_boundary\r\n",
                                            nullptr, 100);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0].oversized);
    EXPECT_TRUE(parts[0].body.isEmpty());
    EXPECT_FALSE(parts[1].oversized);
    EXPECT_EQ(parts[1].body, "{}");
}

TEST(MultipartReaderTest, WhatIsDroppedIsNeverHeldWhole)
{
    const struct {
        const char* name;
        QByteArray type;
    } cases[] = {{"picture", "image/jpeg"}, {"oversized event", "application/json"}};
    for (const auto& c : cases) {
        // A 64 KiB limit, so the JSON case passes it long before its 10 MiB have arrived.
        MultipartReader reader("MIME_boundary", 64 * 1024);
        reader.feed(QByteArray("--MIME_boundary\r\nContent-Type: " + c.type + "\r\n\r\n"));
        qsizetype most = 0;
        for (int i = 0; i < 160; ++i) { // 10 MiB in pieces of 64 KiB
            EXPECT_TRUE(reader.feed(QByteArray(64 * 1024, 'x')).empty());
            most = std::max(most, reader.buffered());
        }
        // At most about two chunks plus a small margin may be held at once, far below the 10 MiB
        // sent, so dropped content must be discarded as it streams in.
        EXPECT_LE(most, 2 * 64 * 1024 + 64) << c.name;
        // The closing boundary yields a report for the oversized JSON part but nothing for the
        // picture.
        EXPECT_EQ(reader.feed("\r\n--MIME_boundary\r\n").size(),
                  c.type == "image/jpeg" ? 0u : 1u) << c.name;
    }
}

TEST(MultipartReaderTest, HeadersThatNeverEndAreRefused)
{
    MultipartReader reader("MIME_boundary");
    reader.feed("--MIME_boundary\r\n");
    // A header line of headerLimit bytes with no line end must be refused with HttpClientError
    // instead of being buffered further.
    const QByteArray padding = "X-Padding: " + QByteArray(MultipartReader::headerLimit, 'a');
    EXPECT_THROW(reader.feed(padding), HttpClientError);
}

TEST(MultipartReaderTest, FindsTheBoundaryOfAContentType)
{
    const struct {
        const char* contentType;
        std::optional<QByteArray> boundary;
    } cases[] = {
        {"multipart/mixed; boundary=MIME_boundary", "MIME_boundary"},
        {"multipart/mixed;boundary=\"boundary\"", "boundary"},
        {"Multipart/Mixed; charset=UTF-8; Boundary=b1", "b1"},
        {"multipart/mixed", std::nullopt},
        {"application/json; boundary=b", std::nullopt},
        {"multipart/mixed; boundary=\"\"", std::nullopt},
    };
    // Parameter names match regardless of case and quotes are stripped. An empty quoted value
    // counts as none, and a non-multipart type gives none even with a boundary parameter.
    for (const auto& c : cases)
        EXPECT_EQ(MultipartReader::boundaryOf(c.contentType), c.boundary) << c.contentType;
}

} // namespace
