#pragma once

#include <coroutine>
#include <utility>

// Lets one waiting coroutine go on once it is opened; opened before the wait, the wait passes.
// Awaited through wait(): g++ 12 copies an awaitable object into the coroutine's frame, so what
// is awaited only refers to the gate.
class Gate {
public:
    void open()
    {
        _open = true;
        if (auto waiter = std::exchange(_waiter, {}))
            waiter.resume();
    }
    void close() { _open = false; }

    struct Awaiter {
        Gate& gate;
        bool await_ready() const noexcept { return gate._open; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { gate._waiter = waiter; }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{*this}; }

private:
    bool _open = false;
    std::coroutine_handle<> _waiter;
};
