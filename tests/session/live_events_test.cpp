/*
 * Checks LiveEvents::join, which puts newly arrived events ahead of those already held, trims the
 * result to a cap and returns whether any events were dropped.
 */
#include "app/session/live_events.h"

#include <gtest/gtest.h>

namespace {

std::vector<AccessEvent> events(std::initializer_list<qint64> serials)
{
    std::vector<AccessEvent> list;
    for (qint64 serial : serials) {
        AccessEvent e;
        e.serialNo = serial;
        list.push_back(e);
    }
    return list;
}

std::vector<qint64> serials(const std::vector<AccessEvent>& list)
{
    std::vector<qint64> numbers;
    for (const AccessEvent& e : list)
        numbers.push_back(e.serialNo.value_or(-1));
    return numbers;
}

// A page on show for hours holds what a fresh load would: the newest events up to its cap.
TEST(LiveEventsJoinTest, PutsArrivalsFirstAndKeepsTheNewestUpToTheCap)
{
    struct Case {
        std::initializer_list<qint64> arrived;
        qsizetype cap;
        std::vector<qint64> held;
        bool dropped;
    };
    const Case cases[] = {
        {{5, 4}, 10, {5, 4, 3, 2, 1}, false},
        {{5, 4}, 5, {5, 4, 3, 2, 1}, false},
        {{5, 4}, 4, {5, 4, 3, 2}, true},
        {{9, 8, 7}, 2, {9, 8}, true},
    };
    for (const Case& c : cases) {
        std::vector<AccessEvent> held = events({3, 2, 1});
        // With cap 4, arrivals 5 and 4 ahead of 3, 2 and 1 make five events, so 1 is dropped and
        // join returns true; with cap 5 nothing is lost.
        EXPECT_EQ(LiveEvents::join(held, events(c.arrived), c.cap), c.dropped) << c.cap;
        EXPECT_EQ(serials(held), c.held) << c.cap;
    }
}

} // namespace
