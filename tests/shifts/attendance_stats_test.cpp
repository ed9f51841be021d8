/*
 * Checks AttendancePeriod, which takes events, a date range, a filter and a shift book, and then
 * exposes the matching scans, the shift days and the period's figures. One table runs the same
 * events over Monday alone under each filter in turn. The events also include Tuesday, the extra
 * day fetched to complete Monday's night shift. The night shift's overtime of 10 shows that its
 * Tuesday 06:10 scan still shapes Bob's Monday, while scans() and shiftDays() stay within Monday.
 */
#include "app/shifts/attendance_stats.h"
#include "tests/shifts/shift_fixtures.h"

#include <gtest/gtest.h>

using namespace shift_fixtures;

// Monday 2025-03-17, fetched with the extra Tuesday that completes Monday's night shift.
TEST(AttendancePeriod, FiguresFollowTheFiltersAndLeaveTheExtraDayOut)
{
    // Shift s runs 09:00-17:00 with 15 minutes of grace and 10 of early-leave grace; shift n runs
    // 22:00-06:00 every day.
    BookFixture f(dataOf({makeShift("s", 540, 1020, 15, 10),
                          makeShift("n", 1320, 360, 15, std::nullopt, 0, {1, 2, 3, 4, 5, 6, 7})}));
    f.assign("2", "n");
    // An empty employee number marks a scan that nobody is enrolled with.
    AccessEvent card = scan("", "2025-03-17 10:00:00");
    card.minor = 1; // an accepted card nobody is enrolled with
    const std::vector<AccessEvent> events = {
        scan("3", "2025-03-18 09:00:00", true, "Cy"),
        scan("2", "2025-03-18 21:55:00", true, "Bob"),
        scan("2", "2025-03-18 06:10:00", true, "Bob"),
        scan("2", "2025-03-17 21:55:00", true, "Bob"),
        scan("1", "2025-03-17 16:30:00", true, "Ann"),
        scan("1", "2025-03-17 12:00:00", false, "Ann"),
        card,
        scan("1", "2025-03-17 09:20:00", true, "Ann"),
    };
    struct Case {
        const char* what;
        AttendanceFilter filter;
        size_t scans;
        PeriodFigures expected;
    };
    const Case cases[] = {
        {"no filter", {}, 5, {3, 1, 2, 1, 1, 10}},
        {"identified only", {true, {}, {}, {}}, 4, {3, 1, 2, 1, 1, 10}},
        {"card scans", {false, AccessMethod::card, {}, {}}, 1, {0, 0, 0, 0, 0, 0}},
        {"night shift", {false, {}, QStringLiteral("n"), {}}, 1, {1, 0, 1, 0, 0, 10}},
        {"name search", {false, {}, {}, QStringLiteral("  aNN ")}, 3, {2, 1, 1, 1, 1, 0}},
        {"number search", {false, {}, {}, QStringLiteral("2")}, 1, {1, 0, 1, 0, 0, 10}},
    };
    for (const Case& c : cases) {
        const AttendancePeriod period(events, day("2025-03-17"), day("2025-03-17"), c.filter,
                                      f.book);
        const PeriodFigures& got = period.figures();
        EXPECT_EQ(period.scans().size(), c.scans) << c.what;
        EXPECT_EQ(got.acceptedScans, c.expected.acceptedScans) << c.what;
        EXPECT_EQ(got.rejected, c.expected.rejected) << c.what;
        EXPECT_EQ(got.people, c.expected.people) << c.what;
        EXPECT_EQ(got.lateArrivals, c.expected.lateArrivals) << c.what;
        EXPECT_EQ(got.earlyLeaves, c.expected.earlyLeaves) << c.what;
        EXPECT_EQ(got.overtimeMinutes, c.expected.overtimeMinutes) << c.what;
        // Whatever the filter, no shift day may fall on the extra Tuesday.
        for (const ShiftDay& d : period.shiftDays())
            EXPECT_EQ(d.date, day("2025-03-17")) << c.what;
    }
}
