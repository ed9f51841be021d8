/*
 * Builds the benchmark data: an in-memory shift book, a synthetic scan list and a dashboard
 * overview. All three are keyed by employee numbers counted from 1000, so every third person (p %
 * 3 == 0) is both assigned the night shift and scans at night times.
 */
#include "bench/attendance_fixture.h"

#include "app/platform/preferences_store.h"

namespace bench_fixture {

std::unique_ptr<ShiftBook> makeBook()
{
    auto book = std::make_unique<ShiftBook>(
        QStringLiteral("bench"), LocalShiftRepository(std::make_shared<MemoryPreferences>()));
    Shift day;
    day.id = QStringLiteral("day");
    // Times are minutes since midnight. 540 to 1020 is 09:00 to 17:00, and the night shift's 1320
    // to 360 runs from 22:00 across midnight to 06:00.
    day.start = 540;
    day.end = 1020;
    Shift night = day;
    night.id = QStringLiteral("night");
    night.start = 1320;
    night.end = 360;
    night.days = {1, 2, 3, 4, 5, 6, 7};
    // The in-memory store answers at once, so these tasks have finished when they return.
    (void)book->ensureLoaded();
    (void)book->replaceWith(ShiftData{{day, night}, day.id, {}});
    QStringList nightPeople;
    for (int p = 0; p < kPeople; p += 3)
        nightPeople << QString::number(1000 + p);
    (void)book->assign(nightPeople, night.id);
    return book;
}

std::vector<AccessEvent> makeEvents(int count)
{
    std::vector<AccessEvent> events;
    events.reserve(size_t(count));
    // Four scans per person per day. For a count of 5,000, the division gives 0, which is raised
    // to 1 day, and the inner checks stop at 5,000 scans. For 500,000, it gives 41 days, or
    // 492,000 scans.
    const int days = std::max(1, count / (kPeople * 4));
    for (int d = 0; d < days && int(events.size()) < count; ++d) {
        const QDate date = kToday.addDays(-d);
        for (int p = 0; p < kPeople && int(events.size()) < count; ++p) {
            const bool night = p % 3 == 0;
            const QString emp = QString::number(1000 + p);
            const QString name = QStringLiteral("Person ") + emp;
            const int base = night ? 1320 - 10 : 540 - 10;
            for (int k = 3; k >= 0; --k) {
                // k runs from 3 down to 0, so each day's scans are added latest first. A day
                // worker with p=1 and d=0 scans at 537 (08:57) up to 1017. Night minutes past
                // 1440, such as 1805, move to the next date at 06:05.
                const int minute = base + k * (night ? 165 : 160) + (p * 7 + d) % 25;
                const QDateTime time(date.addDays(minute / 1440),
                                     QTime((minute % 1440) / 60, minute % 60, p % 60));
                const int minor = events.size() % 40 == 0 ? 76 : 75;
                events.push_back(AccessEvent{emp, name, time, 5, minor});
            }
        }
    }
    return events;
}

Overview makeOverview(int events)
{
    Overview overview;
    overview.days = 7;
    overview.events = makeEvents(events);
    for (int p = 0; p < kPeople; ++p) {
        PersonRecord person;
        person.employeeNo = QString::number(1000 + p);
        person.name = QStringLiteral("Person ") + person.employeeNo;
        person.numOfFace = p % 2;
        person.endTime = QDateTime(kToday.addDays(p % 60), QTime(23, 59));
        overview.users.push_back(person);
        overview.cardCounts[person.employeeNo] = p % 3;
    }
    return overview;
}

} // namespace bench_fixture
