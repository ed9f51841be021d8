#include "app/isapi/multipart_reader.h"

#include "app/errors.h"

namespace {

// What may follow a boundary on its line: the closing "--", padding or the line break.
bool endsDelimiter(char c)
{
    return c == '-' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

bool isPicture(QByteArrayView contentType)
{
    return contentType.trimmed().toByteArray().toLower().startsWith("image/");
}

} // namespace

MultipartReader::MultipartReader(QByteArray boundary, qsizetype partLimit)
    : _delimiter("--" + boundary), _partLimit(partLimit)
{
}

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
        if (!value.isEmpty() && value.size() <= 70)
            return value;
    }
    return std::nullopt;
}

std::vector<MultipartReader::Part> MultipartReader::feed(QByteArrayView bytes)
{
    std::vector<Part> parts;
    if (_state == State::Finished)
        return parts;
    _buffer.append(bytes);
    while (_step(parts)) {
    }
    return parts;
}

qsizetype MultipartReader::_findDelimiter()
{
    qsizetype from = _scanned;
    while (true) {
        const qsizetype at = _buffer.indexOf(_delimiter, from);
        if (at < 0) {
            // The delimiter may be cut at the end of what came: look at that tail again.
            _scanned = std::max<qsizetype>(0, _buffer.size() - _delimiter.size() - 1);
            return -1;
        }
        const qsizetype after = at + _delimiter.size();
        if (after >= _buffer.size()) {
            _scanned = std::max<qsizetype>(0, at - 1);
            return -1; // what follows decides whether it is a boundary
        }
        const bool lineStart = at == 0 ? _lineStartsBuffer : _buffer[at - 1] == '\n';
        if (lineStart && endsDelimiter(_buffer[after]))
            return at;
        from = at + 1;
    }
}

void MultipartReader::_dropAllBut(qsizetype keep)
{
    const qsizetype drop = std::max<qsizetype>(0, _buffer.size() - keep);
    if (drop > 0) {
        _lineStartsBuffer = _buffer[drop - 1] == '\n';
        _buffer.remove(0, drop);
    }
    _scanned = 0;
}

void MultipartReader::_startPart()
{
    _part = Part();
    _keep = true;
    _scanned = 0;
}

bool MultipartReader::_step(std::vector<Part>& parts)
{
    switch (_state) {
    case State::Preamble: {
        const qsizetype at = _findDelimiter();
        if (at < 0) {
            // Nothing before the first boundary matters; keep only what may start it.
            _dropAllBut(_delimiter.size() + 1);
            return false;
        }
        _buffer.remove(0, at + _delimiter.size());
        _state = State::AfterDelimiter;
        return true;
    }
    case State::AfterDelimiter: {
        if (_buffer.size() < 2)
            return false;
        if (_buffer.startsWith("--")) {
            _state = State::Finished;
            _buffer.clear();
            return false;
        }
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
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-type")
                _part.contentType = line.mid(colon + 1).trimmed();
        }
        _keep = !isPicture(_part.contentType);
        _buffer.remove(0, bodyStart);
        _scanned = 0;
        _lineStartsBuffer = true;
        _state = State::Body;
        return true;
    }
    case State::Body: {
        const qsizetype at = _findDelimiter();
        if (at < 0) {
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
        if (bodyEnd > 0 && _buffer[bodyEnd - 1] == '\n')
            --bodyEnd;
        if (bodyEnd > 0 && _buffer[bodyEnd - 1] == '\r')
            --bodyEnd;
        if (_part.oversized || (_keep && bodyEnd > _partLimit)) {
            _part.oversized = true;
            parts.push_back(std::move(_part));
        } else if (_keep) {
            _part.body = _buffer.left(bodyEnd);
            parts.push_back(std::move(_part));
        }
        _buffer.remove(0, at + _delimiter.size());
        _state = State::AfterDelimiter;
        return true;
    }
    case State::Finished:
        return false;
    }
    return false;
}
