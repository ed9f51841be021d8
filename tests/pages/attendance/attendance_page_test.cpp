/*
 * Tests the attendance page model against a pinned clock: preset periods and their labels, how
 * events given to showEvents are split between the scans table, the per-person summary and the
 * tiles, and how the method, search, shift and identified-only filters narrow the tables. The
 * fixture sets the clock before the book and page exist, gives the page a book with a day and a
 * night shift, and wraps both table models in QAbstractItemModelTester so every change they signal
 * is checked too. Tests read a table through column.
 */
#include "app/pages/attendance/attendance_page.h"
#include "app/platform/app_services.h"
#include "tests/shifts/shift_fixtures.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace shift_fixtures;
using attendance::Period;

namespace {

// Preset 1 on 1 March gives the last day of February, preset 2 is the six days before today plus
// today, and preset 4 is the whole previous month whatever day of the month today is.
TEST(AttendancePresets, PeriodsOfTheFixedPresets)
{
    const struct {
        const char* today;
        int preset;
        Period period;
    } cases[] = {
        {"2025-03-19", 0, {day("2025-03-19"), day("2025-03-19")}},
        {"2025-03-01", 1, {day("2025-02-28"), day("2025-02-28")}},
        {"2025-03-19", 2, {day("2025-03-13"), day("2025-03-19")}},
        {"2025-03-19", 3, {day("2025-03-01"), day("2025-03-19")}},
        {"2025-03-31", 4, {day("2025-02-01"), day("2025-02-28")}},
        // In January the previous month is December of the year before.
        {"2025-01-15", 4, {day("2024-12-01"), day("2024-12-31")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attendance::presetPeriod(c.preset, day(c.today)), c.period)
            << c.today << " preset " << c.preset;
}

TEST(AttendancePresets, LabelsAndRangeTexts)
{
    const Period one{day("2025-03-03"), day("2025-03-03")};
    const Period week{day("2025-03-03"), day("2025-03-09")};
    // The last label belongs to the custom entry: it reads Custom while preset 0 is chosen, and
    // once preset 5 is passed it shows the range in short form, a single date for a one-day range.
    EXPECT_EQ(attendance::presetLabels(0, week).back(), QStringLiteral("Custom"));
    EXPECT_EQ(attendance::presetLabels(5, one).back(), QStringLiteral("Mar 3"));
    EXPECT_EQ(attendance::presetLabels(5, week).back(), QStringLiteral("Mar 3 – Mar 9"));
    // A one-day period is written as one long date, and a longer one as its two ends joined by an
    // arrow.
    EXPECT_EQ(attendance::rangeText(one), QStringLiteral("Mon, Mar 3, 2025"));
    EXPECT_EQ(attendance::rangeText(week),
              QStringLiteral("Mon, Mar 3, 2025  →  Sun, Mar 9, 2025"));
    EXPECT_EQ(attendance::customEarliest(day("2025-03-19")), day("2022-01-01"));
}

// Collects the given role of column 0 for each row, top to bottom, as text.
QStringList column(const QAbstractItemModel& model, int role)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data(role).toString();
    return out;
}

// Wednesday 2025-03-19; a day shift and a night shift (22:00-06:00), person 2 on nights.
class AttendancePageTest : public ::testing::Test {
protected:
    AttendancePageTest()
    {
        book.assign("2", "night");
        page.useBook(book.book);
    }

    // Pinned before the page reads the clock for its first period.
    bool pinned = (AppServices::installForTests(at("2025-03-20 12:00:00")), true);
    // Shift times are minutes after midnight: 540 to 1020 is 09:00 to 17:00, and 1320 to 360 runs
    // from 22:00 past midnight to 06:00.
    BookFixture book{dataOf({makeShift("day", 540, 1020), makeShift("night", 1320, 360)})};
    AttendancePageModel page;
    // The testers are declared after page, so they are built after it and destroyed before it, and
    // they watch every signal either table emits.
    QAbstractItemModelTester scansTester{page.scans()};
    QAbstractItemModelTester summaryTester{page.summary()};
};

// The clock reads noon on the 20th, so yesterday is the 19th. Nina's 02:00 scan on the 20th is
// outside the period and not listed, yet it ends her night shift begun at 22:05, so it is her last
// scan and her count is 2.
TEST_F(AttendancePageTest, NightScanAfterThePeriodCompletesTheLastDayButIsNotListed)
{
    page.choosePreset(1); // yesterday, the 19th
    page.showEvents({scan("2", "2025-03-20 02:00:00", true, "Nina"),
                     scan("1", "2025-03-19 16:55:00", true, "Dan"),
                     scan("2", "2025-03-19 22:05:00", true, "Nina"),
                     scan("1", "2025-03-19 09:20:00", true, "Dan")},
                    false);
    // Listed rows keep the order the events were passed in, minus the one outside the period.
    EXPECT_EQ(column(*page.scans(), ScanTableModel::TimeText),
              (QStringList{QStringLiteral("Mar 19 · 04:55:00 PM"),
                           QStringLiteral("Mar 19 · 10:05:00 PM"),
                           QStringLiteral("Mar 19 · 09:20:00 AM")}));
    EXPECT_EQ(column(*page.summary(), SummaryTableModel::Person),
              (QStringList{QStringLiteral("Dan"), QStringLiteral("Nina")}));
    const QModelIndex nina = page.summary()->index(1, 0);
    EXPECT_EQ(nina.data(SummaryTableModel::FirstIn).toString(), QStringLiteral("10:05 PM"));
    EXPECT_EQ(nina.data(SummaryTableModel::LastScan).toString(), QStringLiteral("02:00 AM"));
    EXPECT_EQ(nina.data(SummaryTableModel::Scans).toInt(), 2);
    const QModelIndex dan = page.summary()->index(0, 0);
    // Dan's 09:20 scan against the 09:00 start of the day shift gives 20 minutes late.
    EXPECT_EQ(dan.data(SummaryTableModel::Status).toString(), QStringLiteral("Late · 20 min"));
    EXPECT_EQ(dan.data(SummaryTableModel::DateText).toString(), QStringLiteral("Wed, Mar 19"));

    QStringList tiles;
    for (const QVariant& t : page.tiles())
        tiles << t.toMap()[QStringLiteral("value")].toString();
    // Accepted scans count the period only; overtime none; nothing rejected.
    EXPECT_EQ(tiles, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                                  QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("0")}));
}

// Events without an employee number show in the scans table only once identified-only is off, and
// never get a summary row; the rejected one still counts in the last tile.
TEST_F(AttendancePageTest, UnidentifiedEventsJoinOnlyTheScansTable)
{
    page.showEvents({scan("", "2025-03-20 10:00:00"), scan("", "2025-03-20 09:59:00", false),
                     scan("1", "2025-03-20 08:55:00", true, "Dan")},
                    false);
    EXPECT_EQ(page.scans()->rowCount(), 1);
    page.setIdentifiedOnly(false);
    EXPECT_EQ(column(*page.scans(), ScanTableModel::Result),
              (QStringList{QStringLiteral("Event"), QStringLiteral("Rejected"),
                           QStringLiteral("Accepted")}));
    EXPECT_EQ(column(*page.scans(), ScanTableModel::Person),
              (QStringList{QStringLiteral("Unknown"), QStringLiteral("Unknown"),
                           QStringLiteral("Dan")}));
    EXPECT_EQ(page.summary()->rowCount(), 1);
    EXPECT_EQ(page.tiles().back().toMap()[QStringLiteral("value")].toString(), QStringLiteral("1"));
}

// Export needs at least one row in the filtered scans table: it is off before any load and again
// when the search matches nobody.
TEST_F(AttendancePageTest, FiltersNarrowTheTablesAndExportNeedsAScan)
{
    EXPECT_FALSE(page.canExport()); // nothing loaded
    page.showEvents({scan("1", "2025-03-20 09:00:00", true, "Dan"),
                     AccessEvent{QStringLiteral("2"), QStringLiteral("Nina"),
                                 at("2025-03-20 08:00:00"), 5, 1}},
                    false);
    EXPECT_TRUE(page.canExport());
    const struct {
        const char* what;
        std::function<void()> apply;
        QStringList people;
    } steps[] = {
        {"card only", [&] { page.toggleMethod(int(AccessMethod::card)); }, {QStringLiteral("Nina")}},
        {"card again clears", [&] { page.toggleMethod(int(AccessMethod::card)); },
         {QStringLiteral("Dan"), QStringLiteral("Nina")}},
        {"search by id", [&] { page.setSearch(QStringLiteral(" 1 ")); }, {QStringLiteral("Dan")}},
        {"night shift", [&] {
             page.setSearch({});
             page.toggleShift(QStringLiteral("night"));
         }, {QStringLiteral("Nina")}},
        // What the page evaluated once follows a change of the book at once.
        {"Dan moved to nights", [&] { book.assign("1", "night"); },
         {QStringLiteral("Dan"), QStringLiteral("Nina")}},
        {"all shifts", [&] { page.toggleShift({}); },
         {QStringLiteral("Dan"), QStringLiteral("Nina")}},
    };
    // The steps share one page, each starting from the filters the previous left: the second card
    // toggle undoes the first, the search " 1 " still matches Dan's number, and the night step
    // clears the search first.
    for (const auto& s : steps) {
        s.apply();
        EXPECT_EQ(column(*page.scans(), ScanTableModel::Person), s.people) << s.what;
    }
    page.setSearch(QStringLiteral("nobody"));
    EXPECT_EQ(page.scans()->rowCount(), 0);
    EXPECT_FALSE(page.canExport());
}

// Chips are offered only when the book has more than one shift.
TEST_F(AttendancePageTest, ShiftChipsOnlyWithMoreThanOneShift)
{
    QStringList names;
    for (const QVariant& chip : page.shiftChips())
        names << chip.toMap()[QStringLiteral("name")].toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("day"), QStringLiteral("night")}));

    BookFixture single{dataOf({makeShift("day", 540, 1020)})};
    page.useBook(single.book);
    EXPECT_TRUE(page.shiftChips().isEmpty());
}

// Refused pairs: end before start, start a day before the earliest date, end a day after the
// pinned today, empty text, and 30 February. Each refusal returns false and keeps the preset and
// subtitle.
TEST_F(AttendancePageTest, ACustomRangeOutsideTheBoundsChangesNothing)
{
    page.choosePreset(2);
    const QString subtitle = page.subtitle();
    const char* refused[][2] = {{"2025-03-10", "2025-03-09"},
                                {"2021-12-31", "2025-03-01"},
                                {"2025-03-01", "2025-03-21"},
                                {"", ""},
                                {"2025-02-30", "2025-03-01"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(page.chooseCustomText(QString::fromLatin1(r[0]), QString::fromLatin1(r[1])))
            << r[0];
        EXPECT_EQ(page.preset(), 2);
        EXPECT_EQ(page.subtitle(), subtitle);
    }
    // The widest accepted range runs from the earliest date to today inclusive.
    EXPECT_TRUE(page.chooseCustomText(QStringLiteral("2022-01-01"), QStringLiteral("2025-03-20")));
    EXPECT_EQ(page.preset(), attendance::customPreset);
    EXPECT_EQ(page.presetLabels().back(), QStringLiteral("Jan 1 – Mar 20"));
}

TEST_F(AttendancePageTest, TruncationNoteFollowsTheLoad)
{
    page.showEvents({}, false);
    EXPECT_TRUE(page.truncatedNote().isEmpty());
    page.showEvents({}, true);
    EXPECT_EQ(page.truncatedNote(), QStringLiteral("More events exist on the terminal than were "
                                                   "loaded. Pick a shorter period for the full "
                                                   "list."));
}

} // namespace
