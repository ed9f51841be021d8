#include "app/isapi/http_response_parser.h"

#include "app/errors.h"

#include <QByteArrayView>

#include <limits>
#include <optional>

namespace {

// Far above any real head; a peer that sends more is not a terminal answering. Trailer fields
// are a head of their own and get the same allowance.
constexpr qsizetype headLimit = 64 * 1024;
constexpr qsizetype chunkLineLimit = 1024;
// A chunk size in 16 hex digits always fits 64 bits; more digits are no terminal's doing.
constexpr qsizetype chunkSizeDigits = 16;

[[noreturn]] void malformed()
{
    throw HttpClientError(QStringLiteral("The device sent an answer that is not valid HTTP."));
}

// The end of the line that starts at `from`, without its line break, or -1 while it is
// incomplete. Bare line feeds are taken as well as CR LF.
qsizetype lineEnd(const QByteArray& buffer, qsizetype from, qsizetype* next)
{
    const qsizetype feed = buffer.indexOf('\n', from);
    if (feed < 0)
        return -1;
    *next = feed + 1;
    return feed > from && buffer[feed - 1] == '\r' ? feed - 1 : feed;
}

QString limitText(qint64 limit)
{
    return QStringLiteral("The device sent an answer larger than %1 MiB; it was not read.")
        .arg(limit / (1024 * 1024));
}

bool hasToken(const QByteArray& list, const char* token)
{
    for (const QByteArray& item : list.split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The size on a chunk line: hex digits, then optional white space and extensions. Anything else
// (a sign, "0x", trailing bytes, too many digits) is refused rather than read as far as it goes.
quint64 chunkSize(QByteArrayView line)
{
    if (const qsizetype extension = line.indexOf(';'); extension >= 0)
        line = line.first(extension);
    line = line.trimmed();
    if (line.isEmpty() || line.size() > chunkSizeDigits)
        malformed();
    quint64 size = 0;
    for (const char c : line) {
        const int digit = hexDigit(c);
        if (digit < 0)
            malformed();
        size = size * 16 + quint64(digit);
    }
    return size;
}

bool allDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

HttpResponseParser::HttpResponseParser(QByteArray method, qint64 bodyLimit)
    : _method(std::move(method)), _bodyLimit(bodyLimit)
{
}

quint64 HttpResponseParser::room() const
{
    if (_streaming)
        return std::numeric_limits<quint64>::max();
    return quint64(_bodyLimit - _response.body.size());
}

void HttpResponseParser::checkRoom(quint64 size) const
{
    if (size > room())
        throw DeviceException(limitText(_bodyLimit));
}

void HttpResponseParser::feed(QByteArray& buffer)
{
    if (!buffer.isEmpty())
        _started = true;
    // What was taken leaves the buffer once at the end: removing it piece by piece would move
    // the rest of a large read once for every small chunk in it.
    qsizetype at = 0;
    while (at < buffer.size() && _stage != Stage::Done && step(buffer, at)) {
    }
    if (at == buffer.size())
        buffer.clear();
    else if (at > 0)
        buffer.remove(0, at);
}

bool HttpResponseParser::step(QByteArray& buffer, qsizetype& at)
{
    switch (_stage) {
    case Stage::Head:
        return readHead(buffer, at);
    case Stage::Length:
    case Stage::ChunkData:
        takeBody(buffer, at, std::min<qint64>(_remaining, buffer.size() - at));
        if (_remaining == 0)
            _stage = _stage == Stage::Length ? Stage::Done : Stage::ChunkEnd;
        return true;
    case Stage::UntilClose:
        checkRoom(quint64(buffer.size() - at));
        takeBody(buffer, at, buffer.size() - at);
        return true;
    case Stage::ChunkSize:
    case Stage::ChunkEnd:
    case Stage::Trailer:
        return readChunkLine(buffer, at);
    case Stage::Done:
        break;
    }
    return false;
}

bool HttpResponseParser::readHead(const QByteArray& buffer, qsizetype& at)
{
    // The head ends at the first empty line; stray line breaks before an answer are passed
    // over, as the protocol asks of clients.
    for (;;) {
        const qsizetype feed = buffer.indexOf('\n', at + _searched);
        if (feed < 0) {
            _searched = buffer.size() - at;
            if (_searched > headLimit)
                malformed();
            return false;
        }
        const qsizetype size = feed + 1 - at;
        if (size > headLimit)
            malformed();
        const qsizetype lineStart = at + _lineStart;
        const bool empty = feed == lineStart || (feed == lineStart + 1 && buffer[lineStart] == '\r');
        _lineStart = _searched = size;
        if (!empty)
            continue;
        if (lineStart > at)
            takeHead(buffer.mid(at, size));
        at += size;
        _lineStart = _searched = 0;
        return true;
    }
}

void HttpResponseParser::takeHead(const QByteArray& head)
{
    HttpResponse response;
    qsizetype next = 0;
    const QByteArray statusLine = head.left(lineEnd(head, 0, &next));
    // "HTTP/1.x NNN reason"
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
        (statusLine.size() > 12 && statusLine[12] != ' '))
        malformed();
    const QByteArrayView code = QByteArrayView(statusLine).sliced(9, 3);
    if (!allDigits(code) || code[0] == '0')
        malformed();
    response.status = code.toInt();
    const bool http10 = statusLine[7] == '0';

    QByteArray lastName;
    for (qsizetype from = next; from < head.size(); from = next) {
        const qsizetype end = lineEnd(head, from, &next);
        if (end == from)
            break;
        const QByteArray line = head.mid(from, end - from);
        if ((line[0] == ' ' || line[0] == '\t') && !lastName.isEmpty()) {
            QByteArray& value = response.headers[lastName]; // a folded continuation
            value += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue; // not a header; nothing a client could do with it
        lastName = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        auto it = response.headers.find(lastName);
        if (it == response.headers.end())
            response.headers.insert(lastName, value);
        else
            *it += ", " + value;
    }

    if (response.status < 200) // 100 Continue and the like: the real answer follows
        return;
    _response = std::move(response);
    const QByteArray connection = _response.headers.value("connection");
    _keepAlive = http10 ? hasToken(connection, "keep-alive") : !hasToken(connection, "close");
    startBody();
}

void HttpResponseParser::startBody()
{
    const int status = _response.status;
    _streaming = _sink && status / 100 == 2;
    if (_streaming)
        _sink(_response, {});
    if (_method == "HEAD" || status == 204 || status == 304) {
        _stage = Stage::Done;
        return;
    }
    const QByteArray coding = _response.headers.value("transfer-encoding");
    if (!coding.isEmpty()) {
        if (!coding.trimmed().toLower().endsWith("chunked"))
            malformed();
        _stage = Stage::ChunkSize;
        return;
    }
    const auto length = _response.headers.find("content-length");
    if (length == _response.headers.end()) {
        _stage = Stage::UntilClose;
        _keepAlive = false;
        return;
    }
    const QByteArrayView digits = QByteArrayView(*length).trimmed();
    if (!allDigits(digits))
        malformed();
    const quint64 room = this->room();
    quint64 size = 0;
    for (const char c : digits) {
        const quint64 digit = quint64(c - '0');
        // Weighed before it is computed, so that a long run of digits never wraps.
        if (size > room / 10 || size * 10 + digit > room)
            throw DeviceException(limitText(_bodyLimit));
        size = size * 10 + digit;
    }
    _remaining = qint64(size);
    _stage = _remaining == 0 ? Stage::Done : Stage::Length;
}

bool HttpResponseParser::readChunkLine(const QByteArray& buffer, qsizetype& at)
{
    // A line of the chunked framing; only a bounded stretch is searched for its end.
    const qsizetype window = std::min(buffer.size() - at, chunkLineLimit + 2);
    const char* start = buffer.constData() + at;
    const auto* feed = static_cast<const char*>(memchr(start, '\n', size_t(window)));
    if (!feed) {
        if (window > chunkLineLimit + 1)
            malformed();
        return false;
    }
    const qsizetype next = feed - start + 1;
    qsizetype length = next - 1;
    if (length > 0 && start[length - 1] == '\r')
        --length;
    const QByteArrayView line(start, length);
    at += next;

    switch (_stage) {
    case Stage::ChunkSize: {
        const quint64 size = chunkSize(line);
        checkRoom(size);
        _remaining = qint64(size);
        _stage = _remaining == 0 ? Stage::Trailer : Stage::ChunkData;
        break;
    }
    case Stage::ChunkEnd:
        if (!line.isEmpty())
            malformed(); // the chunk was longer than it said
        _stage = Stage::ChunkSize;
        break;
    default: // trailer fields are of no use here, but count as a head
        _trailerSize += next;
        if (_trailerSize > headLimit)
            malformed();
        if (line.isEmpty())
            _stage = Stage::Done;
        break;
    }
    return true;
}

void HttpResponseParser::takeBody(QByteArray& buffer, qsizetype& at, qint64 count)
{
    if (_streaming) {
        _sink(_response, QByteArrayView(buffer.constData() + at, count));
        at += count;
    } else if (at == 0 && _response.body.isEmpty() && count == buffer.size()) {
        _response.body = std::move(buffer); // the common case: a whole body in one read
        buffer = QByteArray();
    } else {
        _response.body.append(buffer.constData() + at, count);
        at += count;
    }
    _remaining -= count;
}

bool HttpResponseParser::closed()
{
    if (_stage == Stage::UntilClose)
        _stage = Stage::Done;
    return _stage == Stage::Done;
}
