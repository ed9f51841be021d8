// The dashboard's read of a busy terminal: 2,000 people scanning in and out every day, 500,000
// events in its memory, more in today and yesterday than the dashboard's cap for the whole period.
#include "tests/isapi/people_fixture.h"

using testing_support::runTask;

namespace {

constexpr int kPeople = 2000;
constexpr int kPerDay = 2 * kPeople;
constexpr int kEvents = 500000;
constexpr int kDays = 30;
constexpr int kDashboardCap = 5000;
const QDate today(2025, 3, 31);

struct Scan {
    QDateTime time;
    QString employeeNo;
    int minor;
    bool operator==(const Scan&) const = default;
};

std::vector<Scan> scansOf(const std::vector<AccessEvent>& events, QDate day)
{
    std::vector<Scan> scans;
    for (const AccessEvent& e : events)
        if (e.time.date() == day)
            scans.push_back({e.time, e.employeeNo, e.minor});
    return scans;
}

TEST_F(PeopleTest, DashboardReadHoldsAllOfTodayAtFiveHundredThousandEvents)
{
    // Oldest first, as terminals keep them: every person in from 07:00 and out from 16:00, some
    // faces refused; the memory reaches back well before the period.
    for (int d = kEvents / kPerDay - 1; d >= 0; --d) {
        for (int i = 0; i < kPerDay; ++i) {
            const int person = 1 + i % kPeople;
            const QTime start = i < kPeople ? QTime(7, 0) : QTime(16, 0);
            events().add(QString::number(person), QStringLiteral("Person %1").arg(person),
                         QDateTime(today.addDays(-d), start).addSecs((i % kPeople) * 2), 5,
                         i % 11 == 0 ? 76 : 75);
        }
    }

    const std::chrono::minutes patience(5);
    const EventResult dashboard =
        runTask(service->recentEvents(today, kDays, kDashboardCap), patience);
    EXPECT_TRUE(dashboard.truncated);
    EXPECT_EQ(dashboard.total, std::optional<qint64>(kDays * kPerDay));
    const EventResult uncapped = runTask(service->fetchEvents(today, today, kEvents), patience);
    ASSERT_FALSE(uncapped.truncated);
    ASSERT_EQ(uncapped.events.size(), size_t(kPerDay));
    EXPECT_EQ(scansOf(dashboard.events, today), scansOf(uncapped.events, today));
    // Before yesterday, the newest events that fit the cap.
    ASSERT_EQ(dashboard.events.size(), size_t(2 * kPerDay + kDashboardCap));
    EXPECT_EQ(dashboard.events[2 * kPerDay].time.date(), today.addDays(-2));
}

} // namespace
