/*
 * Tests the dashboard content builders, each of which reads an Analytics made from an Overview, a
 * shift book and a moment taken as now, and returns what a card shows as variant maps and lists.
 * The fixture starts with an empty Overview that each test fills with users, events, status or
 * capacity before building Analytics, and offers a one-shift and a two-shift book; lateArrivals
 * adds people who scanned after the grace period. The last test checks the shared figure_texts
 * wordings on their own.
 */
#include "app/pages/dashboard/dashboard_charts.h"
#include "app/pages/dashboard/dashboard_summary.h"
#include "app/ui/figure_texts.h"
#include "app/shifts/analytics.h"
#include "tests/shifts/shift_fixtures.h"

#include <gtest/gtest.h>

using namespace shift_fixtures;

namespace {

QString str(const QVariant& v)
{
    return v.toString();
}

// The name is derived from the employee number, so expected texts can say Person 111; end is the
// optional end of the person's access period.
PersonRecord user(const QString& emp, std::optional<QDateTime> end = std::nullopt)
{
    PersonRecord p;
    p.employeeNo = emp;
    p.name = QStringLiteral("Person ") + emp;
    p.endTime = end;
    return p;
}

// Wednesday 2025-03-19 at noon; the default shift runs 09:00-17:00 Monday to Friday with 15
// minutes of grace.
struct DashboardContentTest : ::testing::Test {
    BookFixture oneShift{dataOf({makeShift("day", 540, 1020)})};
    BookFixture twoShifts{dataOf({makeShift("day", 540, 1020), makeShift("night", 1320, 360)})};
    Overview overview;
    QDateTime noon = at("2025-03-19 12:00:00");

    // `count` people of the default shift who came in late today, each a minute later.
    void lateArrivals(int count)
    {
        // Person 100 + i scans at 09:20 plus i minutes, so with 12 people the last, number 111,
        // arrives at 09:31.
        for (int i = 0; i < count; ++i) {
            const QString emp = QString::number(100 + i);
            overview.users.push_back(user(emp));
            overview.events.push_back(AccessEvent{
                emp, {}, at("2025-03-19 09:20:00").addSecs(60 * i), 5, 75});
        }
        // Sorted newest first, the order the other tests write their event lists in.
        std::sort(overview.events.begin(), overview.events.end(),
                  [](const auto& a, const auto& b) { return a.time > b.time; });
    }
};

// The late tile's caption is the 09:00 start plus the 15 minutes of grace, while each row's
// lateness counts from the start itself, so Person 111 at 09:31 is 31 min late. The tab counts all
// 12 but lists only eight rows, and the empty text stays blank when rows exist.
TEST_F(DashboardContentTest, TwelveLatePeopleFillTheTileTheTabAndAListOfEight)
{
    lateArrivals(12);
    const Analytics a(overview, oneShift.book, noon);
    const QVariantMap late = dashboard::tiles(a)[1].toMap();
    EXPECT_EQ(str(late[QStringLiteral("value")]), QStringLiteral("12"));
    EXPECT_EQ(str(late[QStringLiteral("caption")]), QStringLiteral("After 9:15 AM"));

    const QVariantMap people = dashboard::followUp(a, 0);
    EXPECT_EQ(people[QStringLiteral("tabs")].toStringList().value(0), QStringLiteral("Late (12)"));
    const QVariantList rows = people[QStringLiteral("rows")].toList();
    ASSERT_EQ(rows.size(), 8);
    // Worst first: the last to arrive leads, counted from the shift start.
    EXPECT_EQ(str(rows[0].toMap()[QStringLiteral("pill")]), QStringLiteral("31 min late"));
    EXPECT_EQ(str(rows[0].toMap()[QStringLiteral("name")]), QStringLiteral("Person 111"));
    EXPECT_EQ(str(rows[0].toMap()[QStringLiteral("idText")]), QStringLiteral("ID 111"));
    EXPECT_TRUE(people[QStringLiteral("empty")].toString().isEmpty());
}

// The day shift does not run on Saturday, so the not-in tile and the glance centre show a dash
// instead of a count, and the absent tab lists nobody and explains why.
TEST_F(DashboardContentTest, ADayThatIsNoWorkDayShowsDashesAndSaysSo)
{
    overview.users = {user(QStringLiteral("1"))};
    const Analytics saturday(overview, oneShift.book, at("2025-03-22 12:00:00"));
    const QVariantMap notIn = dashboard::tiles(saturday)[2].toMap();
    EXPECT_EQ(str(notIn[QStringLiteral("value")]), QStringLiteral("-"));
    EXPECT_EQ(str(notIn[QStringLiteral("caption")]), QStringLiteral("Not a work day"));
    EXPECT_EQ(str(dashboard::glance(saturday)[QStringLiteral("centre")]), QStringLiteral("-"));
    const QVariantMap tab = dashboard::followUp(saturday, 1);
    EXPECT_EQ(str(tab[QStringLiteral("empty")]), QStringLiteral("Today is not a work day."));
    EXPECT_TRUE(tab[QStringLiteral("rows")].toList().isEmpty());
    EXPECT_EQ(tab[QStringLiteral("tabs")].toStringList().value(1), QStringLiteral("Absent (0)"));
}

// Before the 09:15 cutoff people with no scan are Not in yet; from 09:15 itself they are Absent.
// Both stay in the count either way, and the glance centre reads 0% since nobody has scanned.
TEST_F(DashboardContentTest, MissingPeopleAreNotInYetUntilTheCutoffThenAbsent)
{
    overview.users = {user(QStringLiteral("1")), user(QStringLiteral("2"))};
    const struct {
        const char* now;
        const char* label;
        const char* caption;
        const char* pill;
        const char* centre;
    } cases[] = {
        {"2025-03-19 09:00:00", "Not in yet", "Until 9:15 AM", "Not in yet", "0%"},
        {"2025-03-19 09:15:00", "Absent", "Expected but no scan today", "Absent", "0%"},
    };
    for (const auto& c : cases) {
        const Analytics a(overview, oneShift.book, at(c.now));
        const QVariantMap tile = dashboard::tiles(a)[2].toMap();
        EXPECT_EQ(str(tile[QStringLiteral("label")]), QString::fromLatin1(c.label)) << c.now;
        EXPECT_EQ(str(tile[QStringLiteral("value")]), QStringLiteral("2")) << c.now;
        EXPECT_EQ(str(tile[QStringLiteral("caption")]), QString::fromLatin1(c.caption)) << c.now;
        const QVariantMap tab = dashboard::followUp(a, 1);
        EXPECT_EQ(tab[QStringLiteral("tabs")].toStringList().value(1),
                  QString::fromLatin1(c.label) + QStringLiteral(" (2)"));
        EXPECT_EQ(str(tab[QStringLiteral("rows")].toList().value(0).toMap()[QStringLiteral("pill")]),
                  QString::fromLatin1(c.pill));
        EXPECT_EQ(str(dashboard::glance(a)[QStringLiteral("centre")]),
                  QString::fromLatin1(c.centre));
    }
}

// Tile 0 compares today's scanners with yesterday's: no badge and sense 0 when both are zero,
// otherwise the signed difference, with sense 1 for more and -1 for fewer.
TEST_F(DashboardContentTest, PresentBadgeComparesWithYesterday)
{
    const struct {
        int today;
        int yesterday;
        const char* badge;
        int sense;
    } cases[] = {{0, 0, "", 0},
                 {2, 2, "Same as yesterday", 0},
                 {3, 0, "+3 vs yesterday", 1},
                 {0, 2, "-2 vs yesterday", -1}};
    for (const auto& c : cases) {
        // Reset so each case starts without the previous case's events.
        overview = {};
        for (int i = 0; i < c.today; ++i)
            overview.events.push_back(AccessEvent{QString::number(i), {},
                                                  at("2025-03-19 08:50:00"), 5, 75});
        for (int i = 0; i < c.yesterday; ++i)
            overview.events.push_back(AccessEvent{QString::number(i), {},
                                                  at("2025-03-18 08:50:00"), 5, 75});
        const Analytics a(overview, oneShift.book, noon);
        const QVariantMap tile = dashboard::tiles(a)[0].toMap();
        EXPECT_EQ(str(tile[QStringLiteral("badge")]), QString::fromLatin1(c.badge)) << c.badge;
        EXPECT_EQ(tile[QStringLiteral("sense")].toInt(), c.sense) << c.badge;
    }
}

// With one shift there is no shifts-today card and the late caption is plain; with two the caption
// names the default shift and the card shows, per shift, how many of its people are in. Person 1,
// counted under the day shift, is in at 08:55; person 2 on nights is not, and the night hours mark
// the next-day end with (+1 day).
TEST_F(DashboardContentTest, ShiftsTodayCardAndDefaultShiftCaptionNeedTwoShifts)
{
    overview.users = {user(QStringLiteral("1")), user(QStringLiteral("2"))};
    overview.events = {AccessEvent{QStringLiteral("1"), {}, at("2025-03-19 08:55:00"), 5, 75}};
    twoShifts.assign("2", "night");

    const Analytics single(overview, oneShift.book, noon);
    EXPECT_FALSE(dashboard::shiftsToday(single)[QStringLiteral("shown")].toBool());
    EXPECT_EQ(str(dashboard::tiles(single)[1].toMap()[QStringLiteral("caption")]),
              QStringLiteral("After 9:15 AM"));

    const Analytics two(overview, twoShifts.book, noon);
    EXPECT_EQ(str(dashboard::tiles(two)[1].toMap()[QStringLiteral("caption")]),
              QStringLiteral("After 9:15 AM (default shift)"));
    const QVariantMap card = dashboard::shiftsToday(two);
    EXPECT_TRUE(card[QStringLiteral("shown")].toBool());
    const QVariantList rows = card[QStringLiteral("rows")].toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(str(rows[0].toMap()[QStringLiteral("figure")]), QStringLiteral("1 of 1"));
    EXPECT_EQ(str(rows[0].toMap()[QStringLiteral("hours")]), QStringLiteral("9:00 AM - 5:00 PM"));
    EXPECT_EQ(str(rows[1].toMap()[QStringLiteral("figure")]), QStringLiteral("0 of 1"));
    EXPECT_EQ(str(rows[1].toMap()[QStringLiteral("hours")]),
              QStringLiteral("10:00 PM - 6:00 AM (+1 day)"));

    // On a Saturday neither shift runs here, so the card has no rows and says so.
    const Analytics saturday(overview, twoShifts.book, at("2025-03-22 12:00:00"));
    const QVariantMap none = dashboard::shiftsToday(saturday);
    EXPECT_TRUE(none[QStringLiteral("rows")].toList().isEmpty());
    EXPECT_EQ(str(none[QStringLiteral("empty")]), QStringLiteral("No shift runs today."));
}

// All periods end Wednesday 19 March: seven days start on Thursday the 13th and are labelled by
// weekday, 14 days start on the 6th and 30 days on 18 February, both labelled by day of month.
// Bars narrow as days grow, and the radius is half the bar width capped at 7, so width 9 gives
// 4.5. With no events the punctual figure is a dash.
TEST_F(DashboardContentTest, TrendBarsAndLabelsFollowThePeriod)
{
    const struct {
        int days;
        double width;
        QStringList firstLabels;
        QString last;
    } cases[] = {
        {7, 26, {QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")},
         QStringLiteral("Wed")},
        {14, 16, {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
         QStringLiteral("19")},
        // From 15 days on only every third bar and the last are labelled.
        {30, 9, {QStringLiteral("18"), {}, {}, QStringLiteral("21")}, QStringLiteral("19")},
    };
    for (const auto& c : cases) {
        overview.days = c.days;
        const Analytics a(overview, oneShift.book, noon);
        const QVariantMap trend = dashboard::trend(a);
        const QStringList labels = trend[QStringLiteral("labels")].toStringList();
        ASSERT_EQ(labels.size(), c.days);
        EXPECT_EQ(labels.mid(0, c.firstLabels.size()), c.firstLabels) << c.days;
        EXPECT_EQ(labels.back(), c.last) << c.days;
        EXPECT_EQ(trend[QStringLiteral("barWidth")].toDouble(), c.width);
        EXPECT_EQ(trend[QStringLiteral("radius")].toDouble(), std::min(c.width / 2, 7.0));
        EXPECT_EQ(str(trend[QStringLiteral("punctual")]), QStringLiteral("-"));
    }
    // 30 days: the 28th bar (index 27) is labelled as a third one, the 29th is not.
    overview.days = 30;
    const QStringList labels =
        dashboard::trend(Analytics(overview, oneShift.book, noon))[QStringLiteral("labels")]
            .toStringList();
    EXPECT_FALSE(labels[27].isEmpty());
    EXPECT_TRUE(labels[28].isEmpty());
}

// The two 08:30 arrivals are on time and 09:30 is past the 09:15 cutoff, so 2 of 3 gives 67%
// punctual; the mean of 09:30, 08:30 and 08:30 is 08:50.
TEST_F(DashboardContentTest, TrendTooltipAndPillsReadTheDay)
{
    overview.events = {AccessEvent{QStringLiteral("1"), {}, at("2025-03-19 09:30:00"), 5, 75},
                       AccessEvent{QStringLiteral("2"), {}, at("2025-03-19 08:30:00"), 5, 75},
                       AccessEvent{QStringLiteral("3"), {}, at("2025-03-19 08:30:00"), 5, 75}};
    const QVariantMap trend = dashboard::trend(Analytics(overview, oneShift.book, noon));
    EXPECT_EQ(trend[QStringLiteral("tips")].toStringList().back(),
              QStringLiteral("Wed, Mar 19\n2 on time · 1 late"));
    EXPECT_EQ(str(trend[QStringLiteral("punctual")]), QStringLiteral("67% punctual"));
    EXPECT_EQ(str(trend[QStringLiteral("avgArrival")]), QStringLiteral("Avg arrival 8:50 AM"));
    EXPECT_TRUE(str(trend[QStringLiteral("summary")]).contains(
        QStringLiteral("Wed, Mar 19: 2 on time · 1 late")));
}

// An empty overview gives the no-scans subtitle. Hour labels mark every third hour, and each
// hour's tip gives its count for today and an average.
TEST_F(DashboardContentTest, TrafficNamesTheBusiestHours)
{
    EXPECT_EQ(str(dashboard::traffic(Analytics(overview, oneShift.book, noon))
                      [QStringLiteral("subtitle")]),
              QStringLiteral("No accepted scans yet today"));

    // Two scans at 8 and one at 11 today; yesterday three at 11: the usual peak is 11.
    overview.events = {
        AccessEvent{QStringLiteral("1"), {}, at("2025-03-19 11:10:00"), 5, 75},
        AccessEvent{QStringLiteral("1"), {}, at("2025-03-19 08:40:00"), 5, 75},
        AccessEvent{QStringLiteral("2"), {}, at("2025-03-19 08:30:00"), 5, 75},
        AccessEvent{QStringLiteral("1"), {}, at("2025-03-18 11:30:00"), 5, 75},
        AccessEvent{QStringLiteral("2"), {}, at("2025-03-18 11:20:00"), 5, 75},
        AccessEvent{QStringLiteral("3"), {}, at("2025-03-18 11:10:00"), 5, 75},
    };
    const QVariantMap traffic = dashboard::traffic(Analytics(overview, oneShift.book, noon));
    EXPECT_EQ(str(traffic[QStringLiteral("subtitle")]),
              QStringLiteral("Busiest today: 8 AM · usual peak 11 AM"));
    const QStringList labels = traffic[QStringLiteral("labels")].toStringList();
    EXPECT_EQ(labels.mid(0, 4), (QStringList{QStringLiteral("12a"), {}, {}, QStringLiteral("3a")}));
    EXPECT_EQ(labels[12], QStringLiteral("12p"));
    EXPECT_EQ(labels[21], QStringLiteral("9p"));
    EXPECT_EQ(traffic[QStringLiteral("tips")].toStringList()[11],
              QStringLiteral("11 AM\n1 today · 2.0 avg"));
}

// Only accepted scans are shared out: minor 76, a rejected face, is left out, so the centre counts
// five and each share is of those five, 3 of 5 being 60% and 1 of 5 being 20%.
TEST_F(DashboardContentTest, MethodsShareTheAcceptedScans)
{
    EXPECT_EQ(str(dashboard::methods(Analytics(overview, oneShift.book, noon))
                      [QStringLiteral("empty")]),
              QStringLiteral("No accepted scans in this period."));

    // Three faces, one card, one fingerprint, and a rejected face that does not count.
    for (int minor : {75, 75, 75, 1, 38, 76})
        overview.events.push_back(
            AccessEvent{QStringLiteral("1"), {}, at("2025-03-19 08:00:00"), 5, minor});
    const QVariantMap methods = dashboard::methods(Analytics(overview, oneShift.book, noon));
    EXPECT_TRUE(str(methods[QStringLiteral("empty")]).isEmpty());
    EXPECT_EQ(str(methods[QStringLiteral("centre")]), QStringLiteral("5"));
    QStringList legend;
    for (const QVariant& row : methods[QStringLiteral("legend")].toList())
        legend << row.toMap()[QStringLiteral("label")].toString() + u'=' +
                      row.toMap()[QStringLiteral("value")].toString();
    EXPECT_EQ(legend, (QStringList{QStringLiteral("Face=3 · 60%"), QStringLiteral("Card=1 · 20%"),
                                   QStringLiteral("Fingerprint=1 · 20%")}));
}

// An empty overview raises nothing. Users 1 to 5 end 3 to 7 days after noon on the 19th, all
// within 30 days, the first on Mar 22, and only three are named. User 6 ended on 1 March and is
// expired. Only user 1 has a face, leaving five without. Both scans without an employee number are
// rejected faces, the latest naming Guest, and 90 of 100 users stored raises the storage line. The
// lines come in a fixed order.
TEST_F(DashboardContentTest, NeedsAttentionListsWhatAppliesInOrder)
{
    EXPECT_TRUE(dashboard::needsAttention(Analytics(overview, oneShift.book, noon)).isEmpty());

    for (int i = 1; i <= 5; ++i)
        overview.users.push_back(
            user(QString::number(i), at("2025-03-19 12:00:00").addDays(2 + i)));
    overview.users.front().numOfFace = 1;
    overview.users.push_back(user(QStringLiteral("6"), at("2025-03-01 00:00:00")));
    overview.events = {AccessEvent{{}, QStringLiteral("Guest"), at("2025-03-19 10:05:00"), 5, 76},
                       AccessEvent{{}, {}, at("2025-03-19 09:05:00"), 5, 76}};
    overview.capacity = DeviceCapacity{};
    overview.capacity->users = CapacityItem{90, 100};

    QStringList lines;
    for (const QVariant& line : dashboard::needsAttention(Analytics(overview, oneShift.book, noon)))
        lines << line.toMap()[QStringLiteral("title")].toString() + QStringLiteral(" | ") +
                     line.toMap()[QStringLiteral("detail")].toString();
    EXPECT_EQ(lines.join(u'\n').toStdString(),
              (QStringList{
                  QStringLiteral("2 rejected scans today | Latest: Face rejected at 10:05 AM · Guest"),
                  QStringLiteral("5 access periods ending within 30 days | Person 1, Person 2, "
                                 "Person 3 and 2 more · first ends Mar 22"),
                  QStringLiteral("1 expired user | They can no longer open the door. Renew or "
                                 "remove them."),
                  QStringLiteral("5 users without a face photo | They have to use a card or "
                                 "fingerprint."),
                  QStringLiteral("Terminal user storage is 90% full | 90 of 100 users stored."),
              })
                  .join(u'\n')
                  .toStdString());
}

// With nothing reported, coverage reads 0 / 0 · 0% and health falls back to a general subtitle and
// an empty text. Then person 1 has two fingerprints and persons 2 and 3 one card each, giving 1 of
// 3 (33%) and 2 of 3 (67%).
TEST_F(DashboardContentTest, CoverageAndHealthShowWhatTheTerminalReported)
{
    const QVariantList none = dashboard::coverage(Analytics(overview, oneShift.book, noon));
    EXPECT_EQ(str(none[0].toMap()[QStringLiteral("value")]), QStringLiteral("0 / 0 · 0%"));
    const QVariantMap silent = dashboard::health(Analytics(overview, oneShift.book, noon));
    EXPECT_EQ(str(silent[QStringLiteral("subtitle")]),
              QStringLiteral("Load and storage on the terminal"));
    EXPECT_EQ(str(silent[QStringLiteral("empty")]),
              QStringLiteral("This device did not report load or capacity."));

    overview.users = {user(QStringLiteral("1")), user(QStringLiteral("2")), user(QStringLiteral("3"))};
    overview.users[0].numOfFP = 2;
    overview.cardCounts[QStringLiteral("2")] = 1;
    overview.cardCounts[QStringLiteral("3")] = 1;
    // 90061 seconds is one day plus 3661 seconds, shown as 1d 1h 1m, and CPU 12.6 rounds to 13%;
    // only the figures reported become health rows, the event count shown without a limit.
    overview.status = SystemStatus{90061, 12.6, std::nullopt};
    overview.capacity = DeviceCapacity{};
    overview.capacity->events = CapacityItem{1200, std::nullopt};
    const Analytics a(overview, oneShift.book, noon);
    const QVariantList coverage = dashboard::coverage(a);
    EXPECT_EQ(str(coverage[1].toMap()[QStringLiteral("value")]), QStringLiteral("1 / 3 · 33%"));
    EXPECT_EQ(str(coverage[2].toMap()[QStringLiteral("value")]), QStringLiteral("2 / 3 · 67%"));
    const QVariantMap health = dashboard::health(a);
    EXPECT_EQ(str(health[QStringLiteral("subtitle")]), QStringLiteral("Up for 1d 1h 1m"));
    QStringList rows;
    for (const QVariant& row : health[QStringLiteral("rows")].toList())
        rows << row.toMap()[QStringLiteral("label")].toString() + u'=' +
                    row.toMap()[QStringLiteral("value")].toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("CPU=13%"), QStringLiteral("Events stored=1200")}));
}

// The note appears only when the overview is marked truncated.
TEST_F(DashboardContentTest, TruncationNoteOnlyWhenEventsWereLeftOut)
{
    EXPECT_TRUE(dashboard::truncationNote(Analytics(overview, oneShift.book, noon)).isEmpty());
    overview.truncated = true;
    EXPECT_EQ(dashboard::truncationNote(Analytics(overview, oneShift.book, noon)),
              QStringLiteral("The terminal holds more events than were loaded, so older days may "
                             "be incomplete. Choose a shorter period for exact numbers."));
}

// Hours get 12-hour labels with a or p; uptime drops the seconds, so 59 seconds is 0m; counted
// uses the plural for 0; compactCount keeps numbers below 1000 and rounds larger ones to one
// decimal with K or M, so 1250 is 1.3K and 1000 just 1K.
TEST(DashboardTexts, SmallWordings)
{
    using namespace figure_texts;
    const struct {
        QString got;
        const char* expected;
    } cases[] = {
        {hourLabel(0), "12a"},          {hourLabel(1), "1a"},
        {hourLabel(12), "12p"},         {hourLabel(23), "11p"},
        {uptimeText(59), "0m"},         {uptimeText(3 * 3600 + 120), "3h 2m"},
        {uptimeText(86400 * 2 + 3600 + 60), "2d 1h 1m"},
        {counted(1, QStringLiteral("user")), "1 user"},
        {counted(0, QStringLiteral("user")), "0 users"},
        {compactCount(950), "950"},     {compactCount(1000), "1K"},
        {compactCount(1250), "1.3K"},   {compactCount(2'400'000), "2.4M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

} // namespace
