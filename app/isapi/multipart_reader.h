#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

// Reads a multipart/mixed body as it arrives, in pieces of any size (a terminal's event stream
// never ends, so there is no whole body to parse). A part with a Content-Length is complete once
// that many bytes came, so an event is handed on at once rather than when the next part starts;
// a part without one ends at the next boundary line. A boundary line within the announced length
// ends the part there, and bytes between a part's end and the next boundary are skipped, so a
// miscounting firmware cannot shift the parts that follow. A part above the bound is dropped and
// reported as oversized, and pictures are dropped as they stream by: neither is ever held whole.
class MultipartReader {
public:
    struct Part {
        QByteArray contentType;
        QByteArray body;
        // Dropped for its size; its body is empty.
        bool oversized = false;
    };

    static constexpr qsizetype defaultPartLimit = 1 << 20;
    static constexpr qsizetype headerLimit = 8 * 1024;

    explicit MultipartReader(QByteArray boundary, qsizetype partLimit = defaultPartLimit);

    // The boundary of a multipart content type (`multipart/mixed; boundary="x"`), or none.
    static std::optional<QByteArray> boundaryOf(QByteArrayView contentType);

    // Takes the next bytes and returns the parts they completed. Throws HttpClientError when a
    // part's headers run past their limit, which no real stream does.
    std::vector<Part> feed(QByteArrayView bytes);
    // The closing boundary came: the stream has nothing more to say.
    bool finished() const { return _state == State::Finished; }
    // The bytes held now: never much more than the part limit, whatever the stream sends.
    qsizetype buffered() const { return _buffer.size(); }

private:
    // Seeking: before the first boundary, or after a part that ended by its length.
    enum class State { Seeking, AfterDelimiter, Headers, Body, Finished };

    void _startPart();
    // Forgets all but the last `keep` bytes, which may hold the start of a boundary.
    void _dropAllBut(qsizetype keep);
    bool _step(std::vector<Part>& parts);
    // Where the next boundary line starts in the buffer, searched from `_scanned`; -1 while it
    // has not come.
    qsizetype _findDelimiter();
    // Whether a boundary line whose rest has not come yet may start before `end`.
    bool _boundaryMayStartBefore(qsizetype end) const;

    const QByteArray _delimiter; // "--" + boundary
    const qsizetype _partLimit;
    State _state = State::Seeking;
    QByteArray _buffer;
    qsizetype _scanned = 0;
    // Whether the buffer's first byte begins a line: a boundary may stand there.
    bool _lineStartsBuffer = true;
    Part _part;
    std::optional<qsizetype> _length; // the part's Content-Length, when usable
    bool _keep = true;
};
