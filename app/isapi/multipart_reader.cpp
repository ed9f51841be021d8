/*
 * Parses a multipart stream in increments. feed appends each piece to one buffer and runs _step
 * until it can make no more progress. Each step moves a state machine from Seeking to
 * AfterDelimiter to Headers to Body, then back to AfterDelimiter or Seeking, until a closing "--"
 * sets Finished. _findDelimiter and _boundaryMayStartBefore share _scanned and _lineStartsBuffer,
 * so a boundary counts only at the start of a line, even when it is split across feeds. Bytes that
 * cannot matter are dropped through _dropAllBut, and a header block or boundary line longer than
 * headerLimit throws HttpClientError instead of growing the buffer.
 */
#include "app/isapi/multipart_reader.h"

#include "app/errors.h"

namespace {

// What may follow a boundary on its line: the closing "--", padding or the line break.
bool endsDelimiter(char c)
{
    return c == '-' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// Case and surrounding spaces are ignored, so " IMAGE/PNG" counts; the answer decides _keep for
// each part.
bool isPicture(QByteArrayView contentType)
{
    return contentType.trimmed().toByteArray().toLower().startsWith("image/");
}

} // namespace

MultipartReader::MultipartReader(QByteArray boundary, qsizetype partLimit)
    : _delimiter("--" + boundary), _partLimit(partLimit)
{
}

// Splits on ';' and requires the first field to name a multipart type; the parameter name is
// matched case-insensitively. Example: `multipart/mixed; boundary="ab"` gives ab.
std::optional<QByteArray> MultipartReader::boundaryOf(QByteArrayView contentType)
{
    const QList<QByteArray> fields = contentType.toByteArray().split(';');
    if (fields.isEmpty() || !fields.front().trimmed().toLower().startsWith("multipart/"))
        return std::nullopt;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QByteArray field = fields[i].trimmed();
        const qsizetype equals = field.indexOf('=');
        if (equals < 0 || field.left(equals).trimmed().toLower() != "boundary")
            continue;
        QByteArray value = field.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        // An empty boundary or one over 70 bytes is skipped, and the search goes on with the later
        // fields.
        if (!value.isEmpty() && value.size() <= 70)
            return value;
    }
    return std::nullopt;
}

std::vector<MultipartReader::Part> MultipartReader::feed(QByteArrayView bytes)
{
    std::vector<Part> parts;
    // After the closing boundary, further bytes are neither buffered nor parsed.
    if (_state == State::Finished)
        return parts;
    _buffer.append(bytes);
    // Each step returns true when it consumed bytes or changed state, and false when it needs more
    // bytes, so one feed can complete several parts.
    while (_step(parts)) {
    }
    return parts;
}

bool MultipartReader::_boundaryMayStartBefore(qsizetype end) const
{
    // Only the last bytes can hold the start of a boundary whose rest has not come.
    for (qsizetype at = std::max<qsizetype>(0, _buffer.size() - _delimiter.size());
         at < std::min(end, _buffer.size()); ++at) {
        // A match needs a line start and a tail that is a prefix of the delimiter. Example: with
        // "--b1", a buffer ending "\n--" returns true at the "--".
        const bool lineStart = at == 0 ? _lineStartsBuffer : _buffer[at - 1] == '\n';
        if (lineStart && _delimiter.startsWith(QByteArrayView(_buffer).sliced(at)))
            return true;
    }
    return false;
}

qsizetype MultipartReader::_findDelimiter()
{
    // Starting from _scanned avoids searching the same bytes again on every feed.
    qsizetype from = _scanned;
    while (true) {
        const qsizetype at = _buffer.indexOf(_delimiter, from);
        if (at < 0) {
            // The delimiter may be cut at the end of what came: look at that tail again.
            _scanned = std::max<qsizetype>(0, _buffer.size() - _delimiter.size() - 1);
            return -1;
        }
        const qsizetype after = at + _delimiter.size();
        // A full match with no byte after it could still be "--b12" rather than "--b1", so the
        // search resumes just before it next time.
        if (after >= _buffer.size()) {
            _scanned = std::max<qsizetype>(0, at - 1);
            return -1; // what follows decides whether it is a boundary
        }
        const bool lineStart = at == 0 ? _lineStartsBuffer : _buffer[at - 1] == '\n';
        // A match in mid-line, or one followed by other text, is body data; the search moves on by
        // one byte.
        if (lineStart && endsDelimiter(_buffer[after]))
            return at;
        from = at + 1;
    }
}

void MultipartReader::_dropAllBut(qsizetype keep)
{
    const qsizetype drop = std::max<qsizetype>(0, _buffer.size() - keep);
    if (drop > 0) {
        // The last dropped byte decides whether the new first byte starts a line. Example:
        // dropping 7 bytes of 12 looks at the old byte 6.
        _lineStartsBuffer = _buffer[drop - 1] == '\n';
        _buffer.remove(0, drop);
    }
    // The buffer's indices shifted, so the next search starts over from the front.
    _scanned = 0;
}

void MultipartReader::_startPart()
{
    _part = Part();
    _length.reset();
    _keep = true;
    _scanned = 0;
}

bool MultipartReader::_step(std::vector<Part>& parts)
{
    switch (_state) {
    case State::Seeking: {
        const qsizetype at = _findDelimiter();
        if (at < 0) {
            // Nothing before a boundary matters here; keep only what may start one.
            _dropAllBut(_delimiter.size() + 1);
            return false;
        }
        // Only the delimiter is removed; the rest of its line is judged in AfterDelimiter.
        _buffer.remove(0, at + _delimiter.size());
        _state = State::AfterDelimiter;
        return true;
    }
    case State::AfterDelimiter: {
        // Two bytes are needed to tell the closing "--" from the start of an ordinary boundary
        // line.
        if (_buffer.size() < 2)
            return false;
        if (_buffer.startsWith("--")) {
            _state = State::Finished;
            _buffer.clear();
            return false;
        }
        // The rest of the boundary line, up to and including its LF, is skipped.
        const qsizetype lineEnd = _buffer.indexOf('\n');
        if (lineEnd > headerLimit || (lineEnd < 0 && _buffer.size() > headerLimit))
            throw HttpClientError(QStringLiteral("The device's event stream has a broken part boundary."));
        if (lineEnd < 0)
            return false;
        _buffer.remove(0, lineEnd + 1);
        _startPart();
        _state = State::Headers;
        return true;
    }
    case State::Headers: {
        qsizetype end = -1;
        qsizetype bodyStart = -1;
        // An empty first line means a part with no headers; "\n\r\n" finds a CRLF blank line after
        // the last header line.
        if (_buffer.startsWith("\r\n")) {
            end = 0;
            bodyStart = 2;
        } else if (_buffer.startsWith('\n')) {
            end = 0;
            bodyStart = 1;
        } else if (const qsizetype crlf = _buffer.indexOf("\n\r\n"); crlf >= 0) {
            end = crlf;
            bodyStart = crlf + 3;
        }
        // A bare "\n\n" wins when it comes earlier, so mixed line endings still end at the first
        // blank line. In both forms `end` stops before the blank line, so left(end) holds only the
        // header lines.
        if (const qsizetype lf = _buffer.indexOf("\n\n"); lf >= 0 && (end < 0 || lf < end)) {
            end = lf;
            bodyStart = lf + 2;
        }
        // Judged on the first headerLimit bytes alone, however the stream was cut.
        if (end > headerLimit || (end < 0 && _buffer.size() > headerLimit))
            throw HttpClientError(QStringLiteral("The device's event stream sent a part whose headers do not end."));
        if (end < 0)
            return false;
        for (const QByteArray& line : _buffer.left(end).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            // Lines without a colon, or starting with one, are ignored; trimmed() removes a
            // trailing CR from names and values.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-type") {
                _part.contentType = line.mid(colon + 1).trimmed();
            } else if (name == "content-length") {
                bool number = false;
                const qlonglong length = line.mid(colon + 1).trimmed().toLongLong(&number);
                // A length that is not a number, is negative or is above the part limit is
                // ignored; such a part then ends at the next boundary.
                if (number && length >= 0 && length <= _partLimit)
                    _length = qsizetype(length);
            }
        }
        _keep = !isPicture(_part.contentType);
        _buffer.remove(0, bodyStart);
        _scanned = 0;
        // A body begins on a fresh line, so a boundary at its first byte (an empty body) is found.
        _lineStartsBuffer = true;
        _state = State::Body;
        return true;
    }
    case State::Body: {
        const qsizetype at = _findDelimiter();
        // The length route is used unless a boundary line was found inside the announced length.
        // Example: with length 10, a boundary at 4 ends the part there, but one at 12 leaves the
        // body at 10 bytes.
        if (_length && !(at >= 0 && at < *_length)) {
            // Complete by its length, unless a boundary line that starts within it may yet come.
            if (_buffer.size() < *_length || _boundaryMayStartBefore(*_length))
                return false;
            if (_keep)
                parts.push_back({_part.contentType, _buffer.left(*_length), false});
            _buffer.remove(0, *_length);
            _lineStartsBuffer = true;
            _scanned = 0;
            _state = State::Seeking;
            return true;
        }
        if (at < 0) {
            // A body of exactly the limit may still be followed by CRLF and a full delimiter
            // before its end can be told, so the check allows that much extra.
            const bool tooLarge = _buffer.size() > _partLimit + _delimiter.size() + 2;
            if (_keep && tooLarge) {
                _keep = false;
                _part.oversized = true;
            }
            if (!_keep) {
                // Dropped as it streams by; only what may start the next boundary stays.
                _dropAllBut(_delimiter.size() + 1);
            }
            return false;
        }
        qsizetype bodyEnd = at;
        // The line break before a boundary belongs to the delimiter. Example: "abc\r\n--b1" has
        // `at` 5 and a body of 3 bytes.
        if (bodyEnd > 0 && _buffer[bodyEnd - 1] == '\n')
            --bodyEnd;
        if (bodyEnd > 0 && _buffer[bodyEnd - 1] == '\r')
            --bodyEnd;
        // Oversized parts are reported with an empty body; pictures are not reported at all.
        if (_part.oversized || (_keep && bodyEnd > _partLimit)) {
            _part.oversized = true;
            parts.push_back(std::move(_part));
        } else if (_keep) {
            _part.body = _buffer.left(bodyEnd);
            parts.push_back(std::move(_part));
        }
        // The delimiter is removed, and AfterDelimiter then tells whether it was the closing one.
        _buffer.remove(0, at + _delimiter.size());
        _state = State::AfterDelimiter;
        return true;
    }
    case State::Finished:
        return false;
    }
    return false;
}
