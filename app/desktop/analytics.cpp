/*
 * Computes the dashboard's attendance and user figures once, at construction, from one overview
 * snapshot, the shift book and a fixed "now". The constructor builds the employee-number index
 * that every later step looks up, then runs _attendance, which ends by calling _scans, and then
 * _users. _attendance keeps the shift days that count, groups them by date and derives the trend,
 * today's lateness, who is missing, the rates and the mean arrival. _scans tallies scans by hour
 * and method, and _users counts expiry and enrolled credentials. Every result is a member filled
 * in this order, so nothing has to be called afterwards.
 */
#include "app/desktop/analytics.h"

#include "app/shifts/shift_book.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

Analytics::Analytics(const Overview& overview_, const ShiftBook& book_, QDateTime now_)
    : overview(overview_), book(book_), now(std::move(now_)), today(now.date()),
      defaultShift(book.defaultShift())
{
    // Holds pointers into overview.users, so the index stays valid only while that overview lives.
    userById.reserve(qsizetype(overview.users.size()));
    for (const PersonRecord& user : overview.users)
        userById.insert(user.employeeNo, &user);
    _attendance();
    _users();
}

void Analytics::_attendance()
{
    for (const PersonRecord& user : overview.users) {
        // Only normal users active at `now` are expected, so visitors and expired entries never
        // appear as missing.
        if (user.userType == QLatin1String("normal") && user.status(now) == AccessStatus::active)
            expected.push_back(&user);
    }
    // Visitors and blocked-list entries are no one's attendance; a scan by somebody the
    // terminal no longer lists still is.
    const auto counts = [&](const QString& employeeNo) {
        auto it = userById.constFind(employeeNo);
        return it == userById.cend() || (*it)->userType == QLatin1String("normal");
    };
    for (ShiftDay& day : summarizeByShift(overview.events, book)) {
        if (counts(day.employeeNo))
            shiftDays.push_back(std::move(day));
    }
    // Groups the kept days by Julian day number so that each date below is one hash lookup.
    std::unordered_map<qint64, std::vector<const ShiftDay*>> byDay;
    for (const ShiftDay& day : shiftDays)
        byDay[day.date.toJulianDay()].push_back(&day);
    const auto dayList = [&](QDate date) -> const std::vector<const ShiftDay*>& {
        // Static, because the empty list is returned by reference and must outlive the call.
        static const std::vector<const ShiftDay*> none;
        auto it = byDay.find(date.toJulianDay());
        return it == byDay.end() ? none : it->second;
    };

    int onTimeSum = 0;
    int lateSum = 0;
    // Walks oldest first, so the trend ends with today: with days = 7 it covers today-6 through
    // today.
    for (int n = overview.days - 1; n >= 0; --n) {
        const QDate date = today.addDays(-n);
        const auto& list = dayList(date);
        const int late = int(std::count_if(list.begin(), list.end(),
                                           [](const ShiftDay* d) { return d->isLate(); }));
        trend.push_back({date, int(list.size()) - late, late});
        onTimeSum += int(list.size()) - late;
        lateSum += late;
    }
    // With no scans in the window, punctuality keeps its default instead of dividing by zero.
    if (onTimeSum + lateSum > 0)
        punctuality = double(onTimeSum) / (onTimeSum + lateSum);

    const auto& todays = dayList(today);
    QSet<QString> presentIds;
    for (const ShiftDay* day : todays) {
        presentIds.insert(day->employeeNo);
        if (!day->isLate())
            continue;
        QString name = day->name;
        if (name.isEmpty()) {
            auto user = userById.constFind(day->employeeNo);
            name = user == userById.cend() ? QString() : (*user)->name;
        }
        // Counted from the shift's start, not from the end of the grace.
        lateToday.push_back({name, day->employeeNo,
                             int(minutesBetween(day->shift.startAt(day->date), day->firstScan))});
    }
    // Longest lateness first; the stable sort keeps equal delays in scan order.
    std::stable_sort(lateToday.begin(), lateToday.end(),
                     [](const LateEntry& a, const LateEntry& b) { return a.minutes > b.minutes; });
    presentToday = int(todays.size());
    yesterdayPresent = int(dayList(today.addDays(-1)).size());
    onTimeToday = presentToday - int(lateToday.size());

    int scheduled = 0;
    int scheduledPresent = 0;
    // Only people whose own shift runs today are scheduled, so a day off is neither present nor
    // absent.
    for (Person person : expected) {
        const Shift& shift = book.shiftFor(person->employeeNo, today);
        if (!shift.applies(today))
            continue;
        ++scheduled;
        ++expectedByShift[shift.id];
        if (presentIds.contains(person->employeeNo)) {
            ++scheduledPresent;
            ++presentByShift[shift.id];
            continue;
        }
        notIn.push_back(person);
        // Missing people are only counted absent once their shift's cutoff has passed; before that
        // they are just not in yet.
        if (now >= shift.cutoffAt(today))
            absentNow.push_back(person);
    }
    isWorkDay = defaultShift.applies(today) || scheduled > 0;
    // With everyone in, only the default shift's cutoff decides; otherwise it stays before cutoff
    // until someone missing passes their own cutoff.
    beforeCutoff = notIn.empty() ? now < defaultShift.cutoffAt(today) : absentNow.empty();
    if (scheduled > 0)
        attendanceRate = double(scheduledPresent) / scheduled;

    if (!byDay.empty()) {
        qint64 arrivalSum = 0;
        for (const ShiftDay& day : shiftDays)
            arrivalSum += day.arrivalMinutes();
        // Wraps the mean into 0..1439, because C++ keeps the sign in %: a mean of -30 gives (-30 +
        // 1440) % 1440 = 1410, 23:30.
        avgArrivalMinutes =
            (roundedMean(arrivalSum, qint64(shiftDays.size())) % 1440 + 1440) % 1440;
    }
    // Averages per day that had attendance, at least 1 so an empty window cannot divide by zero.
    _scans(std::max<int>(1, int(byDay.size())));
}

void Analytics::_scans(int attendanceDays)
{
    std::array<int, 24> hoursAll{};
    for (const AccessEvent& event : overview.events) {
        const bool isToday = event.time.date() == today;
        // Rejected scans go only into today's rejection list, never into the hourly or method
        // counts.
        if (event.isFailure()) {
            if (isToday)
                rejectedToday.push_back(event);
            continue;
        }
        // Successful scans without an employee number are skipped as well.
        if (event.employeeNo.isEmpty())
            continue;
        const int hour = event.time.time().hour();
        ++hoursAll[hour];
        if (isToday)
            ++hoursToday[hour];
        ++methodCounts[event.method()];
    }
    for (int h = 0; h < 24; ++h)
        hoursAvg[h] = double(hoursAll[h]) / attendanceDays;
    // Takes the first eight events in the snapshot's own order, or fewer if there are fewer.
    const size_t recentCount = std::min<size_t>(8, overview.events.size());
    recent.assign(overview.events.begin(), overview.events.begin() + qsizetype(recentCount));
}

void Analytics::_users()
{
    const QDateTime horizon = now.addSecs(30 * 24 * 3600);
    for (const PersonRecord& user : overview.users) {
        // An end five or more years ahead is how terminals write "unlimited".
        if (user.endTime && user.endTime->date().year() < now.date().year() + 5 &&
            now < *user.endTime && *user.endTime < horizon)
            expiring.push_back(&user);
        if (user.status(now) == AccessStatus::expired)
            ++expiredCount;
        if (user.numOfFace > 0)
            ++withFace;
        if (user.numOfFP > 0)
            ++withFp;
        auto cards = overview.cardCounts.find(user.employeeNo);
        if (cards != overview.cardCounts.end() && cards->second > 0)
            ++withCard;
    }
    // Soonest end first; the comparison dereferences endTime, which every entry kept above has.
    std::stable_sort(expiring.begin(), expiring.end(),
                     [](Person a, Person b) { return *a->endTime < *b->endTime; });
    totalUsers = int(overview.users.size());
}
