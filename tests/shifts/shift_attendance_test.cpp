/*
 * Checks the functions and types that judge scans against shifts. shiftDayOf assigns a scan to the
 * date its shift began, and summarizeByShift groups accepted, identified scans into one ShiftDay
 * per person and date. Each ShiftDay reports lateness, minutes from the start, early leave,
 * overtime and time worked, and UserAttendance walks one person's period day by day, newest first.
 * makeShift takes start and end as minutes past midnight, followed by grace, early-leave grace,
 * break minutes and working days, as the cases use them; BookFixture::assign gives a person either
 * a standing shift or a dated one. Events are listed newest first, the order in which terminals
 * answer.
 */
#include "app/shifts/shift_attendance.h"
#include "tests/shifts/shift_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

using namespace shift_fixtures;

namespace {

// Every value that QDate::dayOfWeek returns, for shifts worked on each day.
const int kEveryDay[] = {1, 2, 3, 4, 5, 6, 7};
const QSet<int> kAllDays(std::begin(kEveryDay), std::end(kEveryDay));

} // namespace

// 2025-03-17 is a Monday.
TEST(ShiftDayOf, NightScansBelongToTheDayTheShiftStarted)
{
    // 22:00 to 06:00 on the default working days.
    const Shift night = makeShift("night", 1320, 360);
    const Shift day8 = makeShift("day8", 480, 960, 15, std::nullopt, 0, kAllDays);
    const Shift day9 = makeShift("day9", 540, 1020, 15, std::nullopt, 0, kAllDays);
    BookFixture f(dataOf({night, day8, day9}));
    // Person 2 works a day shift from 08:00 on Tuesday after Monday's night, person 3 one
    // from 09:00: the cut is the middle of the free time, 07:00 and 07:30.
    f.assign("2", "day8");
    // The dated night covers Monday only and takes precedence over the standing day shift on that
    // date.
    f.assign("2", "night", day("2025-03-17"), day("2025-03-17"));
    f.assign("3", "day9");
    f.assign("3", "night", day("2025-03-17"), day("2025-03-17"));
    // Person 1 has only the default night shift, so the free time runs from 06:00 to 22:00 and the
    // cut falls at 14:00; a Tuesday scan before 14:00 belongs to Monday's night.
    const struct {
        const char* emp;
        const char* time;
        const char* expected;
    } cases[] = {
        {"1", "2025-03-18 05:55:00", "2025-03-17"},
        {"1", "2025-03-18 13:59:59", "2025-03-17"}, // seconds are ignored
        {"1", "2025-03-18 14:00:00", "2025-03-18"},
        {"1", "2025-03-17 21:50:00", "2025-03-17"},
        {"1", "2025-03-16 05:00:00", "2025-03-16"}, // Saturday's night is not worked
        {"2", "2025-03-18 06:59:00", "2025-03-17"},
        {"2", "2025-03-18 07:00:00", "2025-03-18"},
        {"2", "2025-03-18 08:00:00", "2025-03-18"},
        {"3", "2025-03-18 07:29:00", "2025-03-17"},
        {"3", "2025-03-18 07:30:00", "2025-03-18"},
        {"3", "2025-03-18 08:58:00", "2025-03-18"}, // early for the day, not late for the night
        {"2", "2025-03-19 05:00:00", "2025-03-19"}, // Tuesday was a day shift
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shiftDayOf(scan(c.emp, c.time), f.book), day(c.expected))
            << c.emp << " " << c.time;
    }
}

TEST(ShiftDay, JudgesArrivalLeaveOvertimeAndTimeOnSite)
{
    struct Case {
        const char* what;
        Shift shift;
        std::vector<const char*> scans;
        bool late;
        int fromStart, earlyLeave, overtime, worked;
    };
    // Worked time runs from the first scan to the last, less the break: 21:50 to 06:10 is 500
    // minutes, less 30, which gives 470. Lateness compares whole seconds against the cut-off, but
    // minutes from the start drop the seconds, so 09:00:30 is late at 0 minutes. An early leave
    // beyond its grace is reported in full, so leaving at 16:45 with 10 minutes of grace gives 15.
    // A break longer than the stay yields 0. On the change days, worked time is the elapsed time:
    // 490 wall-clock minutes less the skipped hour gives 430, and 420 plus the repeated hour gives
    // 480. Early leave and overtime, however, follow the wall clock: 05:00 against 06:00 is 60
    // early.
    const Case cases[] = {
        {"one scan at the start",
         makeShift("s", 540, 1020),
         {"2025-03-17 09:00:00"},
         false,
         0,
         0,
         0,
         0},
        {"night shift with a break",
         makeShift("n", 1320, 360, 15, 10, 30),
         {"2025-03-17 21:50:00", "2025-03-18 06:10:00"},
         false,
         -10,
         0,
         10,
         470},
        {"no grace, 30 seconds late",
         makeShift("s", 540, 1020, 0),
         {"2025-03-17 09:00:30"},
         true,
         0,
         0,
         0,
         0},
        {"at the cut-off", makeShift("s", 540, 1020), {"2025-03-17 09:15:00"}, false, 15, 0, 0, 0},
        {"a second after the cut-off",
         makeShift("s", 540, 1020),
         {"2025-03-17 09:15:01"},
         true,
         15,
         0,
         0,
         0},
        {"leaves 15 minutes early",
         makeShift("s", 540, 1020, 15, 10),
         {"2025-03-17 09:00:00", "2025-03-17 16:45:00"},
         false,
         0,
         15,
         0,
         465},
        {"leaves within the grace",
         makeShift("s", 540, 1020, 15, 10),
         {"2025-03-17 09:00:00", "2025-03-17 16:55:00"},
         false,
         0,
         0,
         0,
         475},
        {"early leave not tracked",
         makeShift("s", 540, 1020),
         {"2025-03-17 09:00:00", "2025-03-17 16:45:00"},
         false,
         0,
         0,
         0,
         465},
        {"break longer than the stay",
         makeShift("s", 540, 1020, 15, std::nullopt, 60),
         {"2025-03-17 09:00:00", "2025-03-17 09:30:00"},
         false,
         0,
         0,
         0,
         0},
        // Europe/Berlin skips 02:00-03:00 on 2026-03-29 and repeats it on 2026-10-25.
        {"night across the spring change",
         makeShift("n", 1320, 360, 15, 10, 0, kAllDays),
         {"2026-03-28 21:55:00", "2026-03-29 06:05:00"},
         false,
         -5,
         0,
         5,
         430},
        {"night across the autumn change",
         makeShift("n", 1320, 360, 15, 10, 0, kAllDays),
         {"2026-10-24 22:00:00", "2026-10-25 05:00:00"},
         false,
         0,
         60,
         0,
         480},
    };
    for (const Case& c : cases) {
        BookFixture f(dataOf({c.shift}));
        std::vector<AccessEvent> events;
        // Reversed so that the newest scan comes first.
        for (auto it = c.scans.rbegin(); it != c.scans.rend(); ++it)
            events.push_back(scan("1", *it)); // newest first, as terminals answer
        const auto days = summarizeByShift(events, f.book);
        ASSERT_EQ(days.size(), 1u) << c.what;
        const ShiftDay& d = days[0];
        // The shift day is the date of the earliest scan.
        EXPECT_EQ(d.date, QDateTime::fromString(QString::fromLatin1(c.scans[0]),
                                                QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .date())
            << c.what;
        EXPECT_EQ(d.scanCount, int(c.scans.size())) << c.what;
        EXPECT_EQ(d.isLate(), c.late) << c.what;
        EXPECT_EQ(d.fromStartMinutes(), c.fromStart) << c.what;
        EXPECT_EQ(d.earlyLeaveMinutes(), c.earlyLeave) << c.what;
        EXPECT_EQ(d.overtimeMinutes(), c.overtime) << c.what;
        EXPECT_EQ(d.workedMinutes(), c.worked) << c.what;
    }
}

// Friday 2025-04-04, 21:55 in and 06:05 out: a night worked, or two odd scans on day shifts.
TEST(SummarizeByShift, DatedAssignmentsOverrideTheStandingOneWhateverTheOrderMade)
{
    struct Made {
        const char* shift;
        const char* from; // nullptr: open
        const char* to;
    };
    struct Case {
        const char* what;
        std::vector<Made> made; // in the order they were made
        const char* judgedBy;   // the shift that the evening's scan is judged against
    };
    // Any dated assignment that covers the evening beats the standing one, whichever was made
    // first, and its bounds include their own days. Among dated ones, the later start wins; on the
    // same start, the one made later wins; one with a start beats one with only an end.
    const Case cases[] = {
        {"standing alone", {{"day", nullptr, nullptr}}, "day"},
        {"end only, standing made after",
         {{"night", nullptr, "2025-04-05"}, {"day", nullptr, nullptr}},
         "night"},
        {"end only, standing made before",
         {{"day", nullptr, nullptr}, {"night", nullptr, "2025-04-05"}},
         "night"},
        {"start only, standing made after",
         {{"night", "2025-04-01", nullptr}, {"day", nullptr, nullptr}},
         "night"},
        {"start only, standing made before",
         {{"day", nullptr, nullptr}, {"night", "2025-04-01", nullptr}},
         "night"},
        {"both bounds, standing made after",
         {{"night", "2025-04-04", "2025-04-05"}, {"day", nullptr, nullptr}},
         "night"},
        {"both bounds, standing made before",
         {{"day", nullptr, nullptr}, {"night", "2025-04-04", "2025-04-05"}},
         "night"},
        {"ended the day before", {{"night", nullptr, "2025-04-03"}, {"day", nullptr, nullptr}}, "day"},
        {"starts the day after", {{"day", nullptr, nullptr}, {"night", "2025-04-05", nullptr}}, "day"},
        {"two dated, the later start wins",
         {{"day", "2025-04-04", "2025-04-30"}, {"night", "2025-04-01", "2025-04-30"}},
         "day"},
        {"two dated on the same first day, the later made wins",
         {{"day", "2025-04-04", "2025-04-30"}, {"night", "2025-04-04", "2025-04-10"}},
         "night"},
        {"end only beside a start, the start wins",
         {{"day", "2025-04-02", nullptr}, {"night", nullptr, "2025-04-05"}},
         "day"},
    };
    // A night worked from Friday to Saturday, listed newest first.
    const std::vector<AccessEvent> events = {scan("111", "2025-04-05 06:05:00"),
                                             scan("111", "2025-04-04 21:55:00")};
    for (const Case& c : cases) {
        // The book also holds an office shift; the cases assign only day and night.
        BookFixture f(dataOf({makeShift("office", 540, 1020), makeShift("day", 480, 960),
                              makeShift("night", 1320, 360, 15, 10, 0, kAllDays)}));
        for (const Made& m : c.made)
            f.assign("111", m.shift, m.from ? std::optional(day(m.from)) : std::nullopt,
                     m.to ? std::optional(day(m.to)) : std::nullopt);
        const auto days = summarizeByShift(events, f.book);
        const auto evening = std::find_if(days.begin(), days.end(), [](const ShiftDay& d) {
            return d.firstScan == at("2025-04-04 21:55:00");
        });
        ASSERT_NE(evening, days.end()) << c.what;
        EXPECT_EQ(evening->shift.id.toStdString(), c.judgedBy) << c.what;
        if (std::string_view(c.judgedBy) == "night") {
            ASSERT_EQ(days.size(), 1u) << c.what;
            EXPECT_EQ(evening->date, day("2025-04-04")) << c.what;
            EXPECT_EQ(evening->scanCount, 2) << c.what;
            EXPECT_FALSE(evening->isLate()) << c.what;
            EXPECT_EQ(evening->fromStartMinutes(), -5) << c.what;
            // 21:55 is 5 minutes before the 22:00 start, and 06:05 is 5 minutes past the 06:00
            // end.
            EXPECT_EQ(evening->overtimeMinutes(), 5) << c.what;
        } else {
            // Judged by the day shift, the evening is 835 minutes late and the morning is a day
            // of its own.
            EXPECT_EQ(days.size(), 2u) << c.what;
            EXPECT_TRUE(evening->isLate()) << c.what;
            EXPECT_EQ(evening->fromStartMinutes(), 835) << c.what;
        }
    }
}

TEST(SummarizeByShift, GroupsAcceptedIdentifiedScansNewestDayFirst)
{
    BookFixture f(dataOf({makeShift("s", 540, 1020)}));
    const std::vector<AccessEvent> events = {
        scan("2", "2025-03-18 17:00:00", true, "Bo"),
        scan("1", "2025-03-18 12:00:00", true, ""),
        scan("1", "2025-03-18 08:00:00", true, "Ann"),
        scan("1", "2025-03-18 18:00:00", false, "Ann"), // rejected: ignored
        scan("", "2025-03-18 10:00:00", true, "Stranger"),
        scan("1", "2025-03-17 09:00:00", true, "Ann"),
    };
    // The rejected scan and the scan with no employee number are dropped, which leaves Ann's and
    // Bo's days on 03-18 and Ann's day on 03-17.
    const auto days = summarizeByShift(events, f.book);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].name, QStringLiteral("Ann")); // the first non-empty name
    EXPECT_EQ(days[0].firstScan, at("2025-03-18 08:00:00"));
    // The last scan is 12:00, because the rejected 18:00 scan is ignored.
    EXPECT_EQ(days[0].lastScan, at("2025-03-18 12:00:00"));
    EXPECT_EQ(days[0].scanCount, 2);
    EXPECT_EQ(days[1].name, QStringLiteral("Bo"));
    EXPECT_EQ(days[2].date, day("2025-03-17"));
}

TEST(Attendance, PeriodHelpers)
{
    const QDate today = day("2025-03-19");
    // The fetch end is one day past the period's last day, to complete a night shift, but never
    // later than today.
    EXPECT_EQ(fetchEndFor(day("2025-03-10"), today), day("2025-03-11"));
    EXPECT_EQ(fetchEndFor(day("2025-03-18"), today), today);
    EXPECT_EQ(fetchEndFor(today, today), today);
    EXPECT_EQ(fetchEndFor(day("2025-03-30"), today), today);
    const std::pair<int, const char*> labels[] = {
        {125, "2h 5m"}, {60, "1h"}, {45, "45m"}, {0, "0m"}, {1440, "24h"}};
    for (const auto& [minutes, text] : labels)
        EXPECT_EQ(durationLabel(minutes).toStdString(), text);
    // The mean rounds halves away from zero: 5/2 gives 3, -5/2 gives -3, and 4/3 gives 1.
    EXPECT_EQ(roundedMean(5, 2), 3);
    EXPECT_EQ(roundedMean(-5, 2), -3);
    EXPECT_EQ(roundedMean(4, 3), 1);
}

TEST(UserAttendance, AbsenceStartsAtTheCutoffAndTheAccessStart)
{
    BookFixture f(dataOf({makeShift("s", 540, 1020)}));
    const auto absentDays = [&](const char* first, const char* last,
                                std::optional<QDate> accessStart, const char* now) {
        // There are no events, so every day that is walked counts as absent.
        UserAttendance a(QStringLiteral("1"), {}, day(first), accessStart, f.book, day(last),
                         at(now));
        std::vector<QDate> dates;
        for (const DayRow& row : a.days) {
            EXPECT_EQ(row.status, DayStatus::absent);
            dates.push_back(row.date);
        }
        EXPECT_EQ(a.absentDays, int(dates.size()));
        return dates;
    };
    // Before the 09:15 cut-off, today is not yet counted as absent.
    EXPECT_TRUE(absentDays("2025-03-17", "2025-03-17", {}, "2025-03-17 09:14:59").empty());
    EXPECT_EQ(absentDays("2025-03-17", "2025-03-17", {}, "2025-03-17 09:15:00"),
              std::vector<QDate>{day("2025-03-17")});
    // A period ending in the future is walked only up to today, newest first.
    EXPECT_EQ(absentDays("2025-03-14", "2025-03-23", {}, "2025-03-18 12:00:00"),
              (std::vector<QDate>{day("2025-03-18"), day("2025-03-17"), day("2025-03-14")}));
    // Days before the access start of 03-12 are not counted, and neither are the weekend days that
    // are not worked.
    EXPECT_EQ(absentDays("2025-03-10", "2025-03-14", day("2025-03-12"), "2025-03-20 12:00:00"),
              (std::vector<QDate>{day("2025-03-14"), day("2025-03-13"), day("2025-03-12")}));
}

TEST(UserAttendance, TotalsAndAverages)
{
    BookFixture f(dataOf({makeShift("s", 540, 1020, 15, 10, 30)}));
    const std::vector<AccessEvent> events = {
        scan("1", "2025-03-22 10:00:00"),        // Saturday, a day off: still present
        scan("1", "2025-03-21 17:30:00"),        // Friday: 30 overtime
        scan("1", "2025-03-21 09:20:00"),        //   late by 20
        scan("1", "2025-03-20 16:00:00"),        // Thursday: early leave 60
        scan("1", "2025-03-20 08:50:00"),        //   on time, -10
        scan("1", "2025-03-19 09:00:00", false), // Wednesday: rejected only -> absent
        scan("1", "2025-03-18 09:16:00"),        // Tuesday: one scan, late by 16
        scan("1", "2025-03-17 09:00:00", false), // Monday: rejected only -> absent
    };
    // The period runs from Monday to Sunday and is judged on the following Monday.
    UserAttendance a(QStringLiteral("1"), events, day("2025-03-17"), std::nullopt, f.book,
                     day("2025-03-23"), at("2025-03-24 12:00:00"));
    EXPECT_EQ(a.rejected, 2);
    EXPECT_EQ(a.acceptedScans, 6);
    EXPECT_EQ(a.daysPresent, 4);
    // Saturday 10:00 is 60 minutes late, Friday is 20 and Tuesday is 16; only Thursday is on time.
    EXPECT_EQ(a.lateDays, 3); // Saturday is judged against the shift too
    EXPECT_EQ(a.onTimeDays, 1);
    EXPECT_EQ(a.absentDays, 2); // Monday and Wednesday
    EXPECT_EQ(a.earlyLeaveDays, 1);
    EXPECT_EQ(a.overtimeMinutes, 30);
    EXPECT_EQ(a.lateMinutesTotal, 60 + 20 + 16);
    EXPECT_EQ(a.avgArrivalMinutes, 562);  // (600 + 560 + 530 + 556) / 4 = 561.5
    EXPECT_EQ(a.avgFromStartMinutes, 22); // (60 + 20 - 10 + 16) / 4 = 21.5
    EXPECT_EQ(a.avgDurationMinutes, 430); // (460 + 400) / 2, single scans left out
    // The rows are Saturday to Monday, newest first, and Sunday has none; index 2 is Thursday.
    ASSERT_EQ(a.days.size(), 6u);
    EXPECT_EQ(a.days.front().date, day("2025-03-22"));
    EXPECT_EQ(a.days.back().date, day("2025-03-17"));
    EXPECT_EQ(a.days[2].earlyLeaveMinutes(), 60);
    EXPECT_EQ(a.daysWhere(DayStatus::late).size(), 3u);
    EXPECT_EQ(a.daysWhere(DayStatus::absent).size(), 2u);
    EXPECT_EQ(a.daysWhere().size(), 6u);
    EXPECT_DOUBLE_EQ(*a.punctuality(), 0.25);
    // Four days present out of the six rows.
    EXPECT_DOUBLE_EQ(*a.attendanceRate(), 4.0 / 6.0);
    EXPECT_EQ(a.days.front().overtimeMinutes(), 0); // a single scan gives no overtime
}

TEST(UserAttendance, NightShiftsUseTheExtraFetchedDayAndAverageModuloADay)
{
    // 22:00 to 06:00 every day.
    BookFixture f(dataOf({makeShift("n", 1320, 360, 15, std::nullopt, 0, kAllDays)}));
    const std::vector<AccessEvent> events = {
        scan("1", "2025-03-19 21:58:00"), // the extra fetched day's own shift: not walked
        scan("1", "2025-03-19 06:10:00"),
        scan("1", "2025-03-19 00:10:00"), // Tuesday's night, arriving after midnight
        scan("1", "2025-03-18 06:00:00"),
        scan("1", "2025-03-17 23:50:00"), // Monday's night
    };
    UserAttendance a(QStringLiteral("1"), events, day("2025-03-17"), std::nullopt, f.book,
                     day("2025-03-18"), at("2025-03-19 12:00:00"));
    // The period is Monday and Tuesday only, so the Wednesday 21:58 scan forms no walked day; the
    // Wednesday 06:10 and 00:10 scans belong to Tuesday's night.
    EXPECT_EQ(a.daysPresent, 2);
    EXPECT_EQ(a.acceptedScans, 5);
    // The 00:10 arrival counts as 1440 + 10 = 1450 after the night's start, so it averages with
    // 23:50 (1430).
    EXPECT_EQ(a.avgArrivalMinutes, 0); // (1430 + 1450) / 2 = 1440, modulo a day
    // The 10 minutes come from the 06:10 leave on Tuesday's night.
    EXPECT_EQ(a.overtimeMinutes, 10);
    // Both nights start late: 23:50 is 110 minutes after 22:00, and 00:10 is 130.
    EXPECT_EQ(a.lateDays, 2);
    EXPECT_EQ(a.absentDays, 0);
}

TEST(UserAttendance, ArrivalIsAWallClockTimeOnTheDaysTheClocksChange)
{
    // 08:00 to 16:00 every day, so each change day is worked.
    BookFixture f(dataOf({makeShift("s", 480, 960, 15, std::nullopt, 0, kAllDays)}));
    const std::vector<AccessEvent> events = {scan("1", "2026-10-25 08:00:00"),
                                             scan("1", "2026-03-29 08:00:00")};
    UserAttendance a(QStringLiteral("1"), events, day("2026-03-29"), std::nullopt, f.book,
                     day("2026-03-29"), at("2026-03-30 12:00:00"));
    // An 08:00 arrival reads as 480 minutes even though the skipped hour shortens the night before
    // it.
    EXPECT_EQ(a.avgArrivalMinutes, 480);
    EXPECT_EQ(a.days.front().fromStartMinutes, 0);
    UserAttendance autumn(QStringLiteral("1"), events, day("2026-10-25"), std::nullopt, f.book,
                          day("2026-10-25"), at("2026-10-26 12:00:00"));
    EXPECT_EQ(autumn.avgArrivalMinutes, 480);
    // On the autumn day, 08:00 is still on time even though an hour repeats.
    EXPECT_EQ(autumn.lateDays, 0);
}
