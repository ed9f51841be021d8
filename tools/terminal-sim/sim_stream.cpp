/*
 * Frames each part for the multipart stream and writes it through the write function the
 * connection attached; cutting and closing clear that function, so later sends return false.
 */
#include "tools/terminal-sim/sim_stream.h"

#include <QStringBuilder>

#include <utility>

void SimStream::attach(std::function<void(const QByteArray&)> write, std::function<void()> close)
{
    _write = std::move(write);
    _close = std::move(close);
}

bool SimStream::send(const QByteArray& contentType, const QByteArray& body)
{
    if (!_write)
        return false;
    // For a 3-byte body "abc" of type text/plain, the part is "--MIME_boundary\r\nContent-Type:
    // text/plain\r\nContent-Length: 3\r\n\r\nabc\r\n".
    const QByteArray part = "--" + QByteArray(boundary) + "\r\nContent-Type: " + contentType +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                            body + "\r\n";
    _write(part);
    // _sent counts written parts and is never reset, so a stream attached again does not restart
    // the count toward the cut.
    if (_cutAfter > 0 && ++_sent >= _cutAfter)
        close();
    return true;
}

void SimStream::close()
{
    _write = nullptr;
    // Clearing _close before calling it means a close re-entered from the callback finds nothing
    // and the callback runs only once.
    if (auto close = std::exchange(_close, nullptr))
        close();
}
