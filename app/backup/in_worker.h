#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `work` on the thread pool and resumes with its result on the caller's thread, so the
// event loop keeps turning while a backup is packed or unpacked. The work's own exception
// arrives as it was thrown (a QFuture would wrap it), and its result is handed over by pointer:
// copying or freeing a large archive on the event loop's thread is what this avoids.
template <typename F>
QCoro::Task<std::invoke_result_t<F&>> inWorker(F work)
{
    using T = std::invoke_result_t<F&>;
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    QFuture<std::shared_ptr<Outcome>> running =
        QtConcurrent::run([work = std::move(work)]() mutable {
            auto outcome = std::make_shared<Outcome>();
            try {
                outcome->value.emplace(work());
            } catch (...) {
                outcome->error = std::current_exception();
            }
            return outcome;
        });
    const std::shared_ptr<Outcome> outcome = co_await running;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    T value = std::move(*outcome->value);
    co_return value;
}
