#pragma once

#include <QObject>
#include <QTimer>

#include <coroutine>
#include <deque>
#include <memory>
#include <utility>

// Lets face downloads of one terminal run one at a time, in the order they were asked for: a
// list of avatars must not flood the terminal, and a second avatar of the same person must find
// the first one's photo in the cache instead of downloading it again.
class FaceQueue {
public:
    class Turn {
    public:
        explicit Turn(FaceQueue& queue) : _queue(&queue) {}
        Turn(Turn&& other) noexcept : _queue(std::exchange(other._queue, nullptr)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn()
        {
            if (_queue)
                _queue->_release();
        }

    private:
        FaceQueue* _queue;
    };

    struct Wait {
        FaceQueue& queue;
        bool await_ready() noexcept
        {
            if (queue._busy)
                return false;
            queue._busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { queue._waiting.push_back(waiter); }
        Turn await_resume() noexcept { return Turn(queue); }
    };

    // co_await queue.next() gives a Turn; the next waiter starts when it is destroyed.
    Wait next() { return Wait{*this}; }

private:
    void _release()
    {
        if (_waiting.empty()) {
            _busy = false;
            return;
        }
        const std::coroutine_handle<> waiter = _waiting.front();
        _waiting.pop_front();
        // Resumed from the event loop, not from inside the finishing download, so a long queue
        // does not nest; a queue destroyed meanwhile (service closed) resumes nobody.
        QTimer::singleShot(0, _context.get(), [waiter] { waiter.resume(); });
    }

    bool _busy = false;
    std::deque<std::coroutine_handle<>> _waiting;
    std::unique_ptr<QObject> _context = std::make_unique<QObject>();
};
