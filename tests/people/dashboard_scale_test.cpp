// The dashboard's read of a busy terminal: 2,000 people scanning over 30 days, 500,000 events,
// many more a day than the dashboard's cap for the whole period.
#include "tests/people/people_fixture.h"

using testing_support::runTask;

namespace {

constexpr int kPeople = 2000;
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
    // Oldest first, as terminals keep them: each day from 06:00, every person in turn.
    const int perDay = kEvents / kDays;
    for (int d = kDays - 1; d >= 0; --d) {
        const QDateTime morning(today.addDays(-d), QTime(6, 0));
        for (int i = 0; i < perDay; ++i) {
            const int person = 1 + i % kPeople;
            events().add(QString::number(person), QStringLiteral("Person %1").arg(person),
                         morning.addSecs(i * 3), 5, i % 11 == 0 ? 76 : 75);
        }
    }

    const EventResult dashboard = runTask(service->recentEvents(today, kDays, kDashboardCap));
    EXPECT_TRUE(dashboard.truncated);
    EXPECT_EQ(dashboard.total, std::optional<qint64>(kEvents / kDays * kDays));
    const EventResult uncapped = runTask(service->fetchEvents(today, today, kEvents));
    ASSERT_FALSE(uncapped.truncated);
    ASSERT_EQ(uncapped.events.size(), size_t(perDay));
    EXPECT_EQ(scansOf(dashboard.events, today), scansOf(uncapped.events, today));
    // The earlier days are the newest that fit the cap, right before yesterday.
    EXPECT_EQ(dashboard.events.size(), size_t(2 * perDay + kDashboardCap));
    EXPECT_EQ(dashboard.events[2 * perDay].time.date(), today.addDays(-2));
}

} // namespace
