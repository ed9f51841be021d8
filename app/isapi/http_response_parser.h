#pragma once

#include "app/isapi/http_response.h"

#include <QByteArray>

// Reads one HTTP/1.1 answer from the bytes of a connection as they arrive: the head, then a body
// framed by its length, by chunks, or by the end of the connection. Informational answers
// (100 Continue) are passed over. Terminals run small embedded servers, so everything the
// protocol allows is taken: folded header lines, repeated headers, chunk extensions and trailers.
//
// The bytes come from the network, so every length they state is weighed against what is still
// allowed before it is used, and each byte is looked at a bounded number of times however the
// answer is cut into pieces.
class HttpResponseParser {
public:
    // `method` decides whether a body can follow (never after HEAD); a body above `bodyLimit`
    // is refused before or while it arrives.
    HttpResponseParser(QByteArray method, qint64 bodyLimit);

    // A successful (2xx) answer goes to `sink` as it arrives, its body not into the answer and
    // not weighed against the body limit: the sink reads a stream that has no end and bounds
    // what it keeps itself. Any other answer is read whole as usual.
    void streamTo(StreamSink sink) { _sink = std::move(sink); }

    // Takes the bytes at the front of `buffer` that belong to this answer and leaves the rest.
    // Throws HttpClientError for an answer that is not HTTP and DeviceException for one above
    // the body limit.
    void feed(QByteArray& buffer);
    // The connection ended: completes a body that runs to the end of the connection. Returns
    // false when the answer was cut short.
    bool closed();

    bool done() const { return _stage == Stage::Done; }
    // Whether the head of the final answer is in: from then on the body has a time of its own.
    bool hasHead() const { return _stage != Stage::Head; }
    // Whether any byte of the answer arrived: a kept-alive connection that ends before that
    // never delivered the request.
    bool started() const { return _started; }
    // Whether the connection may carry the next request.
    bool keepAlive() const { return _keepAlive; }
    // The answer, once done(); header names in lower case, repeated headers joined with ", ".
    HttpResponse take() { return std::move(_response); }

private:
    enum class Stage { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, Done };

    // Each step reads from `at` on and moves `at` past what it took; false when it needs more.
    bool step(QByteArray& buffer, qsizetype& at);
    bool readHead(const QByteArray& buffer, qsizetype& at);
    void takeHead(const QByteArray& head);
    void startBody();
    bool readChunkLine(const QByteArray& buffer, qsizetype& at);
    void takeBody(QByteArray& buffer, qsizetype& at, qint64 count);
    // Refuses `size` more body bytes when they do not fit under the limit.
    void checkRoom(quint64 size) const;
    // How many more body bytes are allowed.
    quint64 room() const;

    QByteArray _method;
    qint64 _bodyLimit;
    Stage _stage = Stage::Head;
    qint64 _remaining = 0; // of the body or of the current chunk
    // Where the head's current line starts and how far it was searched for its end, counted
    // from the head's first byte: a head that arrives in pieces is searched once, not again
    // from its start with every piece.
    qsizetype _lineStart = 0;
    qsizetype _searched = 0;
    qsizetype _trailerSize = 0;
    bool _started = false;
    bool _keepAlive = false;
    HttpResponse _response;
    StreamSink _sink;
    bool _streaming = false; // the body goes to the sink
};
