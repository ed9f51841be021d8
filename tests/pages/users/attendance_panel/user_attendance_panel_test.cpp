/*
 * Tests for the per-person attendance panel model. The first test covers the file-name suffix
 * helper. The fixture then pins the clock, builds a two-shift book and points the panel at person
 * 1 before each test. Tests feed scans through showEvents and read the panel's figures, charts,
 * calendar and shift line back as variant maps. Reassigning a shift in the book is expected to
 * change those readings without another showEvents call. The last test hands the panel's export
 * source to the export dialog model and checks the counts and the file base name.
 */
#include "app/platform/app_services.h"
#include "app/pages/users/attendance_panel/attendance_panel_views.h"
#include "app/pages/users/attendance_panel/user_attendance_panel.h"
#include "app/screens/export/attendance_export_dialog.h"
#include "tests/shifts/shift_fixtures.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace shift_fixtures;

namespace {

// In these cases each run of characters other than ASCII letters and digits leaves one underscore,
// trailing ones included ("Ann-" gives "_Ann_"). An empty name falls back to "_ID_" plus the
// employee number passed as the second argument.
TEST(PersonAttendanceTexts, FileSuffixKeepsLettersAndDigits)
{
    const struct {
        const char* name;
        const char* suffix;
    } cases[] = {{"Ann-Marie O'Neil", "_Ann_Marie_O_Neil"},
                 {"Ann-", "_Ann_"},
                 {"Zoë 2", "_Zo_2"},
                 {"", "_ID_42"}};
    for (const auto& c : cases)
        EXPECT_EQ(attendance_panel::fileSuffix(QString::fromUtf8(c.name), QStringLiteral("42")),
                  QString::fromLatin1(c.suffix))
            << c.name;
}

// QList::value and QMap::value return empty variants when the index or key is missing, so an
// absent figure reads as an empty string instead of failing.
QString figure(const UserAttendancePanelModel& panel, int index, const char* key)
{
    return panel.figures().value(index).toMap().value(QString::fromLatin1(key)).toString();
}

// Thursday 2025-03-20 at noon; person 1 on the day shift (09:00-17:00, 15 minutes' grace).
class PanelTest : public ::testing::Test {
protected:
    PanelTest()
    {
        panel.setEmployeeNo(QStringLiteral("1"));
        panel.useBook(book.book);
    }

    // Members are built in declaration order, so this comma expression pins the clock at noon on
    // 2025-03-20 before the book and the panel exist. The bool itself is not read anywhere shown.
    bool pinned = (AppServices::installForTests(at("2025-03-20 12:00:00")), true);
    // Shift times are minutes after midnight: 540-1020 is the 09:00-17:00 day shift, and 600-1080
    // is a 10:00-18:00 late shift whose shift line later reads "late after 10:15 AM".
    BookFixture book{dataOf({makeShift("day", 540, 1020), makeShift("late", 600, 1080, 15, 10)})};
    UserAttendancePanelModel panel;
    // Checks the records model for inconsistent signals and row counts throughout every test of
    // the fixture.
    QAbstractItemModelTester recordsTester{panel.records()};
};

TEST_F(PanelTest, OpensOnTheLastThirtyDays)
{
    // Preset 1 is a thirty-day window ending today: 10 days of February from the 19th plus 20 days
    // of March. Export is off before any events are shown.
    EXPECT_EQ(panel.preset(), 1);
    EXPECT_EQ(panel.period().first, day("2025-02-19"));
    EXPECT_EQ(panel.period().last, day("2025-03-20"));
    EXPECT_FALSE(panel.canExport());
}

TEST_F(PanelTest, WithoutArrivalsTheChartSaysSoAndOneDayGivesOneBar)
{
    panel.showEvents({}, false);
    EXPECT_EQ(panel.arrival()[QStringLiteral("empty")].toString(),
              QStringLiteral("No arrivals in this period."));
    // A scan at 10:35 against the 09:00 day-shift start gives 95 minutes, the single bar value.
    // The ticks step by 30 minutes, starting half an hour before the start.
    panel.showEvents({scan("1", "2025-03-19 10:35:00")}, false);
    const QVariantMap chart = panel.arrival();
    EXPECT_TRUE(chart[QStringLiteral("empty")].toString().isEmpty());
    EXPECT_EQ(chart[QStringLiteral("values")].toList(), QVariantList{95});
    EXPECT_EQ(chart[QStringLiteral("tickLabels")].toStringList(),
              (QStringList{QStringLiteral("-30m"), QStringLiteral("start"), QStringLiteral("+30m"),
                           QStringLiteral("+60m"), QStringLiteral("+90m"),
                           QStringLiteral("+120m")}));
    EXPECT_EQ(chart[QStringLiteral("tips")].toStringList(),
              QStringList{QStringLiteral("Wed, Mar 19\nIn at 10:35 AM · 95 min after start")});
    EXPECT_EQ(chart[QStringLiteral("barWidth")].toDouble(), 22);
}

TEST_F(PanelTest, CalendarOnlyForUpToFourMonths)
{
    panel.showEvents({}, false);
    // Thirty cells for the default thirty days. 2024-11-20 to 2025-03-20 is 11+31+31+28+20 = 121
    // days and still draws. Starting one day earlier makes 122 days and gives the message instead
    // of cells.
    EXPECT_EQ(panel.calendar()[QStringLiteral("cells")].toList().size(), 30);
    EXPECT_TRUE(panel.chooseCustomText(QStringLiteral("2024-11-20"), QStringLiteral("2025-03-20")));
    EXPECT_EQ(panel.calendar()[QStringLiteral("cells")].toList().size(), 121);
    EXPECT_TRUE(panel.chooseCustomText(QStringLiteral("2024-11-19"), QStringLiteral("2025-03-20")));
    EXPECT_TRUE(panel.calendar()[QStringLiteral("cells")].toList().isEmpty());
    EXPECT_EQ(panel.calendar()[QStringLiteral("message")].toString(),
              QStringLiteral("Pick a period of up to four months."));
    // A custom period appears as the last preset label, shown as month and day bounds.
    EXPECT_EQ(panel.presetLabels().back(), QStringLiteral("Nov 19 – Mar 20"));
}

TEST_F(PanelTest, EarlyLeavesAreNotTrackedWithoutAnEarlyGrace)
{
    panel.showEvents({scan("1", "2025-03-19 09:05:00")}, false);
    // Figure 4 concerns leaving early. The day shift, made without the extra arguments the late
    // shift gets, leaves it untracked. Assigning the late shift changes the reading from the same
    // scans.
    EXPECT_EQ(figure(panel, 4, "detail"), QStringLiteral("Not tracked for this shift"));
    book.assign("1", "late");
    EXPECT_EQ(figure(panel, 4, "detail"), QStringLiteral("Left before the shift ended"));
}

TEST_F(PanelTest, AShiftChangeRedrawsWithoutALoad)
{
    // 09:40 is past the 09:00 start plus 15 minutes' grace, so it counts as one late arrival.
    // Against the late shift's 10:00 start it is on time.
    panel.showEvents({scan("1", "2025-03-19 09:40:00")}, false);
    EXPECT_EQ(figure(panel, 1, "value"), QStringLiteral("1")); // late for 09:00
    book.assign("1", "late");
    EXPECT_EQ(figure(panel, 1, "value"), QStringLiteral("0")); // on time for 10:00
    EXPECT_TRUE(panel.shiftLine().startsWith(QStringLiteral("10:00 AM - 6:00 PM · late after 10:15 AM")))
        << panel.shiftLine().toStdString();
    EXPECT_EQ(panel.shift().value(QStringLiteral("name")).toString(), QStringLiteral("late"));
}

TEST_F(PanelTest, ExportTakesTheFilteredScansAndThePresentDays)
{
    panel.setPersonName(QStringLiteral("Ann-Marie"));
    // The two scans differ in the third argument, and the rejected-only filter below keeps one of
    // them. The export counts only that filtered scan and one daily record for the single day with
    // scans, 2025-03-19.
    panel.showEvents({scan("1", "2025-03-19 17:01:00", false),
                      scan("1", "2025-03-19 09:01:00")},
                     false);
    panel.setRejectedOnly(true);
    EXPECT_EQ(panel.scans()->rowCount(), 1);
    AttendanceExportDialogModel dialog;
    dialog.takeSource(panel.exportSource());
    EXPECT_EQ(dialog.countsText(), QStringLiteral("1 scans · 1 daily records"));
    // The base name joins the name through fileSuffix ("Ann-Marie" becomes "_Ann_Marie") with the
    // panel's period bounds.
    EXPECT_EQ(dialog.baseName(),
              QStringLiteral("attendance_Ann_Marie_2025-02-19_to_2025-03-20"));
    EXPECT_EQ(panel.exportTitle(), QStringLiteral("Export Ann-Marie"));
}

} // namespace
