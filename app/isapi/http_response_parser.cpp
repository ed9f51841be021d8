#include "app/isapi/http_response_parser.h"

#include "app/errors.h"

#include <optional>

namespace {

// Far above any real head; a peer that sends more is not a terminal answering.
constexpr qsizetype headLimit = 64 * 1024;
constexpr qsizetype chunkLineLimit = 1024;

[[noreturn]] void malformed()
{
    throw HttpClientError(QStringLiteral("The device sent an answer that is not valid HTTP."));
}

// The end of the line at the front of `buffer`, without its line break, or -1 while it is
// incomplete. Bare line feeds are taken as well as CR LF.
qsizetype lineEnd(const QByteArray& buffer, qsizetype from, qsizetype* next)
{
    const qsizetype feed = buffer.indexOf('\n', from);
    if (feed < 0)
        return -1;
    *next = feed + 1;
    return feed > from && buffer[feed - 1] == '\r' ? feed - 1 : feed;
}

// A line of the chunked framing, taken off the front of `buffer`; none while incomplete.
std::optional<QByteArray> takeChunkLine(QByteArray& buffer)
{
    qsizetype next = 0;
    const qsizetype end = lineEnd(buffer, 0, &next);
    if (end < 0) {
        if (buffer.size() > chunkLineLimit)
            malformed();
        return std::nullopt;
    }
    QByteArray line = buffer.left(end);
    buffer.remove(0, next);
    return line;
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

} // namespace

HttpResponseParser::HttpResponseParser(QByteArray method, qint64 bodyLimit)
    : _method(std::move(method)), _bodyLimit(bodyLimit)
{
}

void HttpResponseParser::checkLimit(qint64 size) const
{
    if (size > _bodyLimit)
        throw DeviceException(limitText(_bodyLimit));
}

void HttpResponseParser::feed(QByteArray& buffer)
{
    if (!buffer.isEmpty())
        _started = true;
    while (!buffer.isEmpty() && _stage != Stage::Done) {
        switch (_stage) {
        case Stage::Head:
            if (!readHead(buffer))
                return;
            break;
        case Stage::Length:
        case Stage::ChunkData:
            appendBody(buffer, std::min<qint64>(_remaining, buffer.size()));
            if (_remaining == 0)
                _stage = _stage == Stage::Length ? Stage::Done : Stage::ChunkEnd;
            break;
        case Stage::UntilClose:
            appendBody(buffer, buffer.size());
            break;
        case Stage::ChunkSize: {
            auto size = takeChunkLine(buffer);
            if (!size)
                return;
            if (const qsizetype extension = size->indexOf(';'); extension >= 0)
                size->truncate(extension);
            bool ok = false;
            _remaining = size->trimmed().toLongLong(&ok, 16);
            if (!ok || _remaining < 0)
                malformed();
            checkLimit(_response.body.size() + _remaining);
            _stage = _remaining == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkEnd:
        case Stage::Trailer: {
            const auto line = takeChunkLine(buffer);
            if (!line)
                return;
            if (_stage == Stage::ChunkEnd) {
                if (!line->isEmpty())
                    malformed(); // the chunk was longer than it said
                _stage = Stage::ChunkSize;
            } else if (line->isEmpty()) {
                _stage = Stage::Done; // trailer fields are of no use here
            }
            break;
        }
        case Stage::Done:
            break;
        }
    }
}

bool HttpResponseParser::readHead(QByteArray& buffer)
{
    // Stray line breaks before an answer are passed over, as the protocol asks of clients.
    while (buffer.startsWith('\n') || buffer.startsWith("\r\n"))
        buffer.remove(0, buffer[0] == '\n' ? 1 : 2);
    // The head ends at the first empty line.
    qsizetype from = 0;
    qsizetype next = 0;
    qsizetype headEnd = -1;
    for (qsizetype end; (end = lineEnd(buffer, from, &next)) >= 0; from = next)
        if (end == from && from > 0) {
            headEnd = next;
            break;
        }
    if (headEnd < 0) {
        if (buffer.size() > headLimit)
            malformed();
        return false;
    }

    HttpResponse response;
    const qsizetype statusEnd = lineEnd(buffer, 0, &next);
    const QByteArray statusLine = buffer.left(statusEnd);
    // "HTTP/1.x NNN reason"
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
        (statusLine.size() > 12 && statusLine[12] != ' '))
        malformed();
    bool ok = false;
    response.status = statusLine.mid(9, 3).toInt(&ok);
    if (!ok || response.status < 100)
        malformed();
    const bool http10 = statusLine[7] == '0';

    QByteArray lastName;
    for (from = next; from < headEnd; from = next) {
        const qsizetype end = lineEnd(buffer, from, &next);
        if (end == from)
            break;
        const QByteArray line = buffer.mid(from, end - from);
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
    buffer.remove(0, headEnd);

    if (response.status < 200) // 100 Continue and the like: the real answer follows
        return true;
    _response = std::move(response);
    const QByteArray connection = _response.headers.value("connection");
    _keepAlive = http10 ? hasToken(connection, "keep-alive") : !hasToken(connection, "close");
    startBody();
    return true;
}

void HttpResponseParser::startBody()
{
    const int status = _response.status;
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
    bool ok = false;
    _remaining = length->toLongLong(&ok);
    if (!ok || _remaining < 0)
        malformed();
    checkLimit(_remaining);
    _stage = _remaining == 0 ? Stage::Done : Stage::Length;
}

void HttpResponseParser::appendBody(QByteArray& buffer, qint64 count)
{
    if (_stage == Stage::UntilClose)
        checkLimit(_response.body.size() + count);
    if (_response.body.isEmpty() && count == buffer.size()) {
        _response.body = std::move(buffer); // the common case: a whole body in one read
        buffer = QByteArray();
    } else {
        _response.body.append(buffer.constData(), count);
        buffer.remove(0, count);
    }
    _remaining -= count;
}

bool HttpResponseParser::closed()
{
    if (_stage == Stage::UntilClose)
        _stage = Stage::Done;
    return _stage == Stage::Done;
}
