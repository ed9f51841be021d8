/*
 * Keeps the last id in a process-wide atomic and uses a compare-and-swap loop to hand out max(now,
 * last + 1); two calls within microsecond 1000 give 1000 and 1001.
 */
#include "app/platform/time_id.h"

#include <algorithm>
#include <atomic>
#include <chrono>

QString timeId()
{
    using namespace std::chrono;
    static std::atomic<qint64> last{0};
    const qint64 now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    qint64 seen = last.load();
    qint64 next = 0;
    do
        next = std::max(now, seen + 1);
    while (!last.compare_exchange_weak(seen, next));
    return QString::number(next);
}
