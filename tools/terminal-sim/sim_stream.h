#pragma once

#include <QByteArray>

#include <functional>

// An answer that does not end: the terminal's event stream, a multipart/mixed body whose parts
// are written as things happen. The connection that sent the stream's head feeds it; once the
// client has gone, or the stream was cut, sending does nothing.
class SimStream {
public:
    static constexpr const char* boundary = "MIME_boundary";

    // After `parts` parts the terminal closes the connection (0: never), as a flaky network or a
    // rebooting terminal would.
    explicit SimStream(int cutAfter = 0) : _cutAfter(cutAfter) {}

    // By the connection: where the bytes go and how it ends.
    void attach(std::function<void(const QByteArray&)> write, std::function<void()> close);

    // One part; false when nobody listens any more.
    bool send(const QByteArray& contentType, const QByteArray& body);
    bool open() const { return static_cast<bool>(_write); }
    void close();

private:
    std::function<void(const QByteArray&)> _write;
    std::function<void()> _close;
    int _cutAfter = 0;
    int _sent = 0;
};
