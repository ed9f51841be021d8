/*
 * Tests for a single shift and the shift document: the time and day labels, how a day's start, end
 * and cutoff move into the next day and across clock changes, minute differences, and how JSON is
 * read, written and refused. Times are minutes from midnight, and days run 1 (Monday) to 7.
 */
#include "app/shifts/shift.h"
#include "tests/shifts/shift_fixtures.h"

#include <gtest/gtest.h>

using namespace shift_fixtures;

TEST(Shift, LabelsOfTimesAndDays)
{
    struct Case {
        int start, end;
        QSet<int> days;
        const char* range;
        const char* daysText;
    };
    // An end at or before the start adds "(+1 day)", even when both are equal (545 to 545). Days
    // are listed in weekday order whatever the set order, and only the full Monday to Friday set
    // is shortened to "Mon-Fri".
    const Case cases[] = {
        {480, 1020, {1, 2, 3, 4, 5}, "8:00 AM - 5:00 PM", "Mon-Fri"},
        {1200, 240, {6, 7}, "8:00 PM - 4:00 AM (+1 day)", "Sat, Sun"},
        {0, 720, {1, 2, 3, 4, 5, 6, 7}, "12:00 AM - 12:00 PM", "Every day"},
        {545, 545, {}, "9:05 AM - 9:05 AM (+1 day)", "No days"},
        {1439, 5, {5, 1, 3}, "11:59 PM - 12:05 AM (+1 day)", "Mon, Wed, Fri"},
        {60, 780, {1, 2, 3, 4, 6}, "1:00 AM - 1:00 PM", "Mon, Tue, Wed, Thu, Sat"},
    };
    for (const Case& c : cases) {
        Shift shift = makeShift("s", c.start, c.end, 15, std::nullopt, 0, c.days);
        EXPECT_EQ(shift.timeRangeLabel().toStdString(), c.range);
        EXPECT_EQ(shift.daysLabel().toStdString(), c.daysText);
    }
}

TEST(Shift, TimesOfADayCarryIntoTheNextDay)
{
    const Shift night = makeShift("n", 1320, 360, 15);
    EXPECT_EQ(night.startAt(day("2025-03-17")), at("2025-03-17 22:00:00"));
    EXPECT_EQ(night.endAt(day("2025-03-17")), at("2025-03-18 06:00:00"));
    // The cutoff is the start plus the late minutes: 1430 + 20 = 1450, which is 00:10 on the next
    // day.
    EXPECT_EQ(makeShift("x", 1430, 120, 20).cutoffAt(day("2025-03-17")), at("2025-03-18 00:10:00"));
    const Shift full = makeShift("f", 480, 480);
    // Equal start and end make a 24-hour shift, so it ends at 08:00 on the next day.
    EXPECT_EQ(full.endAt(day("2025-03-17")), at("2025-03-18 08:00:00")); // a 24-hour shift
    EXPECT_TRUE(full.applies(day("2025-03-21")));                        // Friday
    EXPECT_FALSE(full.applies(day("2025-03-22")));                       // Saturday
}

// Europe/Berlin: clocks skip 02:00-03:00 on 2026-03-29 and repeat 02:00-03:00 on 2026-10-25.
TEST(Shift, StartsOnADayThatSkipsAnHourStayOnThatDay)
{
    const QDate spring = day("2026-03-29");
    // 120, 150 and 179 fall inside the skipped hour; startAt must still give a valid time on that
    // date.
    for (int start : {0, 120, 150, 179, 180, 1410}) {
        const QDateTime begin = makeShift("s", start, (start + 60) % 1440).startAt(spring);
        EXPECT_TRUE(begin.isValid()) << start;
        EXPECT_EQ(begin.date(), spring) << start;
    }
    EXPECT_EQ(makeShift("s", 1410, 60).startAt(spring).time(), QTime(23, 30));
    // 150 is 02:30, which does not exist that day, so the start moves forward to 03:30.
    EXPECT_EQ(makeShift("s", 150, 600).startAt(spring).time(), QTime(3, 30));
    // The night across the change is an hour shorter in real time, and longer in autumn.
    const Shift night = makeShift("n", 1320, 360);
    // The 22:00 to 06:00 shift is 8 hours on the wall clock, but only 7 real hours across the
    // spring change.
    EXPECT_EQ(minutesBetween(night.startAt(day("2026-03-28")), night.endAt(day("2026-03-28"))),
              7 * 60);
    EXPECT_EQ(minutesBetween(night.startAt(day("2026-10-24")), night.endAt(day("2026-10-24"))),
              9 * 60);
}

TEST(Shift, MinutesAreTruncatedTowardZero)
{
    const QDateTime t = at("2025-03-17 09:00:00");
    // 59.9 seconds gives 0 minutes, and -59.9 seconds also gives 0, not -1.
    EXPECT_EQ(minutesBetween(t, t.addMSecs(59900)), 0);
    EXPECT_EQ(minutesBetween(t, t.addSecs(60)), 1);
    EXPECT_EQ(minutesBetween(t, t.addMSecs(-59900)), 0);
    EXPECT_EQ(minutesBetween(t, t.addSecs(-61)), -1);
}

TEST(ShiftData, ReadsDefaultsAndKeepsAnEmptyDayList)
{
    // Shift "a" has only an id and so tests every default; "b" tests given values, a fractional
    // start and an empty day list.
    const Json json = Json::parse(R"({"shifts":[
        {"id":"a"},
        {"id":"b","name":null,"color":4278190335.0,"start":1320.9,"end":360,"late":0,
         "early":10,"break":30,"days":[]}],
        "default":"nope",
        "assignments":[{"emp":"7","shift":"b","from":"2025-03-01","to":"garbage"}]})");
    const ShiftData data = ShiftData::fromJson(json);
    ASSERT_EQ(data.shifts.size(), 2u);
    const Shift& a = data.shifts[0];
    EXPECT_EQ(a.name, QStringLiteral("Shift"));
    EXPECT_EQ(a.color, 4282211070u);
    EXPECT_EQ(a.start, 480);
    EXPECT_EQ(a.end, 1020);
    EXPECT_EQ(a.late, 15);
    EXPECT_FALSE(a.early.has_value());
    EXPECT_EQ(a.breakMinutes, 0);
    EXPECT_EQ(a.days, (QSet<int>{1, 2, 3, 4, 5}));
    const Shift& b = data.shifts[1];
    EXPECT_EQ(b.color, 0xFF0000FFu);
    EXPECT_EQ(b.start, 1320); // numbers are truncated
    EXPECT_EQ(b.early, 10);
    EXPECT_EQ(b.breakMinutes, 30);
    // An empty day list is kept as given rather than replaced with the default weekdays.
    EXPECT_TRUE(b.days.isEmpty());
    EXPECT_EQ(b.daysLabel(), QStringLiteral("No days"));
    EXPECT_EQ(data.defaultId, QStringLiteral("a")); // an unknown default falls back to the first
    ASSERT_EQ(data.assignments.size(), 1u);
    EXPECT_EQ(data.assignments[0].from, day("2025-03-01"));
    EXPECT_FALSE(data.assignments[0].to.has_value()); // unparsable: an open bound
}

TEST(ShiftData, WritesTheStoredFormAndReadsItBack)
{
    ShiftData data = dataOf({makeShift("n", 1320, 360, 5, 10, 30, {7, 1, 3})});
    data.assignments = {
        {QStringLiteral("7"), QStringLiteral("n"), day("2025-03-01"), std::nullopt}};
    const Json json = data.toJson();
    // Keys appear in this order, days are written sorted (7, 1, 3 becomes [1,3,7]), and an open
    // bound is written as null.
    EXPECT_EQ(json.dump(),
              R"({"v":1,"default":"n","shifts":[{"id":"n","name":"n","color":4282211070,)"
              R"("start":1320,"end":360,"late":5,"early":10,"break":30,"days":[1,3,7]}],)"
              R"("assignments":[{"emp":"7","shift":"n","from":"2025-03-01","to":null}]})");
    EXPECT_EQ(ShiftData::fromJson(json), data);
    // A missing early value is written as JSON null.
    EXPECT_EQ(makeShift("x", 0, 1).toJson()["early"], Json(nullptr));
}

TEST(ShiftData, RefusesDocumentsOfTheWrongShape)
{
    // A wrong type or a missing required field throws, including a numeric "from"; by contrast, an
    // unparsable date string only leaves that bound open.
    const char* broken[] = {
        R"([])",
        R"({"shifts":[{"name":"no id"}]})",
        R"({"shifts":[{"id":5}]})",
        R"({"shifts":{"id":"a"}})",
        R"({"shifts":["a"]})",
        R"({"shifts":[{"id":"a","start":"480"}]})",
        R"({"shifts":[{"id":"a","days":["1"]}]})",
        R"({"shifts":[{"id":"a"}],"default":3})",
        R"({"shifts":[{"id":"a"}],"assignments":[{"emp":7,"shift":"a"}]})",
        R"({"shifts":[{"id":"a"}],"assignments":[{"emp":"7"}]})",
        R"({"shifts":[{"id":"a"}],"assignments":[{"emp":"7","shift":"a","from":20250301}]})",
    };
    for (const char* text : broken)
        EXPECT_THROW(ShiftData::fromJson(Json::parse(text)), std::invalid_argument) << text;
}

TEST(ShiftData, InitialDocumentWrapsPastMidnight)
{
    // The arguments are late minutes, start and days; a 1200 start gives an end of 240, which
    // crosses midnight.
    const ShiftData data = ShiftData::initial(10, 1200, {1, 2});
    ASSERT_EQ(data.shifts.size(), 1u);
    const Shift& s = data.shifts[0];
    EXPECT_EQ(s.id, QStringLiteral("default"));
    EXPECT_EQ(s.name, QStringLiteral("Default shift"));
    EXPECT_EQ(s.end, 240);
    EXPECT_EQ(s.late, 10);
    EXPECT_EQ(s.days, (QSet<int>{1, 2}));
    EXPECT_TRUE(s.timeRangeLabel().endsWith(QStringLiteral(" (+1 day)")));
    EXPECT_EQ(data.defaultId, QStringLiteral("default"));
    EXPECT_TRUE(data.assignments.empty());
}
