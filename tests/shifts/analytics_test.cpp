/*
 * Checks the dashboard figures that Analytics computes in its constructor from an Overview, a
 * shift book and a current time. Each test fills the Overview's users and events, builds
 * Analytics, and then reads its public fields: presence today and yesterday, lateness against each
 * person's shift, absence after the grace cut-off, hourly counts, a trend of days ending today,
 * punctuality, and access that ends soon. The fixture's book holds shift s from 09:00 to 17:00 and
 * shift late from 10:00 to 18:00, and people with no assignment are counted under s.
 */
#include "app/shifts/analytics.h"
#include "tests/shifts/shift_fixtures.h"

#include <gtest/gtest.h>

using namespace shift_fixtures;

namespace {

// endTime stays empty unless one is given; the name is "P" plus the employee number.
PersonRecord person(const char* emp, const char* type = "normal",
                    std::optional<QDateTime> end = std::nullopt)
{
    PersonRecord p;
    p.employeeNo = QString::fromLatin1(emp);
    p.name = QStringLiteral("P") + p.employeeNo;
    p.userType = QString::fromLatin1(type);
    p.endTime = end;
    return p;
}

// Lists the employee numbers in order; each Analytics::Person is dereferenced like a pointer.
std::vector<QString> ids(const std::vector<Analytics::Person>& people)
{
    std::vector<QString> out;
    for (auto p : people)
        out.push_back(p->employeeNo);
    return out;
}

// Wednesday 2025-03-19; the default shift runs 09:00-17:00 Monday to Friday with 15 minutes
// of grace.
struct AnalyticsTest : ::testing::Test {
    // Start and end are minutes past midnight: 540 is 09:00, 1020 is 17:00, 600 is 10:00 and 1080
    // is 18:00.
    BookFixture f{dataOf({makeShift("s", 540, 1020), makeShift("late", 600, 1080)})};
    Overview overview;
    QDateTime now = at("2025-03-19 12:00:00");
};

} // namespace

TEST_F(AnalyticsTest, NoEventsAndNoUsersGiveEmptyFigures)
{
    overview.days = 14;
    const Analytics a(overview, f.book, now);
    // The trend has one entry per day in overview.days and ends today, so 14 days counted back
    // from 2025-03-19 begin on 2025-03-06.
    ASSERT_EQ(a.trend.size(), 14u);
    EXPECT_EQ(a.trend.back().date, day("2025-03-19"));
    EXPECT_EQ(a.trend.front().date, day("2025-03-06"));
    for (const TrendDay& t : a.trend)
        EXPECT_EQ(t.onTime + t.late, 0);
    EXPECT_EQ(a.presentToday + a.yesterdayPresent + a.onTimeToday, 0);
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(a.hoursToday[h], 0);
        EXPECT_EQ(a.hoursAvg[h], 0.0);
    }
    EXPECT_TRUE(a.methodCounts.empty());
    // With nobody expected and nobody arrived, the rates stay unset instead of reading zero.
    EXPECT_FALSE(a.punctuality);
    EXPECT_FALSE(a.avgArrivalMinutes);
    EXPECT_FALSE(a.attendanceRate);
    EXPECT_TRUE(a.recent.empty());
    EXPECT_TRUE(a.isWorkDay); // the default shift's rule alone
    EXPECT_EQ(a.totalUsers, 0);
    // Saturday is outside the default shift's working days.
    const Analytics saturday(overview, f.book, at("2025-03-22 12:00:00"));
    EXPECT_FALSE(saturday.isWorkDay);
}

TEST_F(AnalyticsTest, NotInBecomesAbsentAtTheCutoff)
{
    overview.users = {person("1")};
    const struct {
        const char* now;
        size_t absent;
        bool beforeCutoff;
    } cases[] = {{"2025-03-19 09:14:59", 0, true}, {"2025-03-19 09:15:00", 1, false}};
    for (const auto& c : cases) {
        const Analytics a(overview, f.book, at(c.now));
        EXPECT_EQ(ids(a.notIn), std::vector<QString>{QStringLiteral("1")}) << c.now;
        EXPECT_EQ(a.absentNow.size(), c.absent) << c.now;
        EXPECT_EQ(a.beforeCutoff, c.beforeCutoff) << c.now;
        // The rate is 0 present out of 1 expected, and it is set even before the cut-off.
        EXPECT_EQ(a.attendanceRate, 0.0) << c.now;
    }
}

TEST_F(AnalyticsTest, LatenessCountsFromTheStartOnlyForPeopleWhoCount)
{
    f.assign("4", "late");
    // Visitors and blackList users are not expected, so only 1, 2 and 4 are.
    overview.users = {person("1"), person("2"), person("3", "visitor"), person("4"),
                      person("5", "blackList")};
    overview.events = {
        scan("3", "2025-03-19 10:30:00"),        // a visitor: traffic, not attendance
        scan("9", "2025-03-19 10:00:00"),        // no longer on the terminal: still counts
        scan("2", "2025-03-19 09:15:01"),        // late by 15 minutes from the start
        scan("1", "2025-03-19 09:15:00"),        // exactly at the cut-off: on time
        scan("1", "2025-03-19 08:00:00", false), // rejected
        scan("1", "2025-03-18 09:40:00"),        // yesterday, late
    };
    // Clears the name on the scan by 9, who has no user record.
    overview.events[1].name.clear();
    const Analytics a(overview, f.book, now);
    // Present today are 1, 2 and 9; the visitor's scan and the rejected scan do not count.
    EXPECT_EQ(a.presentToday, 3);
    EXPECT_EQ(a.yesterdayPresent, 1);
    ASSERT_EQ(a.lateToday.size(), 2u);
    EXPECT_EQ(a.lateToday[0].employeeNo, QStringLiteral("9"));
    // 9 arrived at 10:00, 60 minutes after the 09:00 start; 2 arrived at 09:15:01, which counts as
    // 15 minutes because the seconds are dropped.
    EXPECT_EQ(a.lateToday[0].minutes, 60);
    EXPECT_EQ(a.lateToday[0].name, QString()); // unknown to the terminal, no name carried
    EXPECT_EQ(a.lateToday[1].employeeNo, QStringLiteral("2"));
    EXPECT_EQ(a.lateToday[1].minutes, 15);
    EXPECT_EQ(a.onTimeToday, 1);
    EXPECT_EQ(ids(a.expected), (std::vector<QString>{QStringLiteral("1"), QStringLiteral("2"),
                                                     QStringLiteral("4")}));
    // Person 4 is on the late shift and has no scan; at noon that is past 10:15, so 4 is absent.
    EXPECT_EQ(ids(a.notIn), std::vector<QString>{QStringLiteral("4")});
    EXPECT_TRUE(a.absentNow.size() == 1 && !a.beforeCutoff);
    // Two of the three expected people are present; 9 is not among the users.
    EXPECT_DOUBLE_EQ(*a.attendanceRate, 2.0 / 3.0);
    EXPECT_EQ(a.expectedByShift,
              (std::map<QString, int>{{QStringLiteral("s"), 2}, {QStringLiteral("late"), 1}}));
    EXPECT_EQ(a.presentByShift, (std::map<QString, int>{{QStringLiteral("s"), 2}}));
    // Hour 9 holds the scans of 1 and 2; hour 10 holds those of 9 and the visitor.
    EXPECT_EQ(a.hoursToday[9], 2);
    EXPECT_EQ(a.hoursToday[10], 2);
    EXPECT_EQ(a.hoursToday[8], 0);
    EXPECT_EQ(a.methodCounts.at(AccessMethod::face), 5);
    // Hour 9 has today's two scans plus yesterday's 09:40 scan.
    EXPECT_DOUBLE_EQ(a.hoursAvg[9], 3.0 / 2.0); // two days with somebody present
    EXPECT_EQ(a.rejectedToday.size(), 1u);
    EXPECT_EQ(a.recent.size(), 6u);
    ASSERT_EQ(a.trend.size(), 7u);
    EXPECT_EQ(a.trend.back().onTime, 1);
    EXPECT_EQ(a.trend.back().late, 2);
    EXPECT_EQ(a.trend[5].late, 1);
    // Over the trend there is one on-time arrival and three late ones: today's two and yesterday's
    // one.
    EXPECT_DOUBLE_EQ(*a.punctuality, 1.0 / 4.0);
    // Arrivals are minutes past midnight (555 for both 09:15 arrivals, 600 and 580), and adding
    // half the divisor, 2, rounds the mean of 572.5 up to 573.
    EXPECT_EQ(a.avgArrivalMinutes, (555 + 555 + 600 + 580 + 2) / 4); // 572.5 -> 573
}

TEST_F(AnalyticsTest, EverybodyInFollowsTheDefaultCutoff)
{
    overview.users = {person("1")};
    overview.events = {scan("1", "2025-03-19 08:55:00")};
    // The person is in before 09:00, and beforeCutoff still turns false at 09:15, so the cut-off
    // does not depend on whether everyone has arrived.
    EXPECT_TRUE(Analytics(overview, f.book, at("2025-03-19 09:00:00")).beforeCutoff);
    EXPECT_FALSE(Analytics(overview, f.book, at("2025-03-19 09:15:00")).beforeCutoff);
    // The only expected user has scanned, so nobody is left as not in.
    EXPECT_TRUE(Analytics(overview, f.book, at("2025-03-19 09:00:00")).notIn.empty());
}

TEST_F(AnalyticsTest, AccessEndingSoonAndCoverage)
{
    overview.users = {person("soon", "normal", now.addDays(10)),
                      person("sooner", "normal", now.addDays(3)),
                      person("later", "normal", now.addDays(31)),
                      person("unlimited", "normal", at("2030-01-01 00:00:00")),
                      person("ended", "normal", now.addDays(-1)),
                      person("open")};
    overview.users[0].numOfFace = 1;
    overview.users[1].numOfFP = 2;
    overview.cardCounts = {{QStringLiteral("open"), 1}, {QStringLiteral("later"), 0}};
    const Analytics a(overview, f.book, now);
    // End dates 3 and 10 days ahead fall in the expiring list, soonest first; 31 days ahead does
    // not, and a past end date counts as expired.
    EXPECT_EQ(ids(a.expiring),
              (std::vector<QString>{QStringLiteral("sooner"), QStringLiteral("soon")}));
    EXPECT_EQ(a.expiredCount, 1);
    EXPECT_EQ(a.totalUsers, 6);
    // Only enrolled counts above zero count towards coverage, so a card count of 0 is left out.
    EXPECT_EQ(a.withFace, 1);
    EXPECT_EQ(a.withFp, 1);
    EXPECT_EQ(a.withCard, 1);
}

TEST_F(AnalyticsTest, AThirtyDayTrendEndsToday)
{
    overview.days = 30;
    // 2025-02-17 is 30 days before today, so a 30-day trend begins at 02-18.
    overview.events = {scan("1", "2025-02-17 09:00:00"), scan("1", "2025-02-18 09:00:00")};
    const Analytics a(overview, f.book, now);
    ASSERT_EQ(a.trend.size(), 30u);
    EXPECT_EQ(a.trend.front().date, day("2025-02-18"));
    EXPECT_EQ(a.trend.front().onTime, 1);
    EXPECT_EQ(a.punctuality, 1.0); // the day 30 days ago is not in the trend
}
