/*
 * Computes every dashboard figure in one pass over an Overview and the shift book. The constructor
 * indexes people by employee number and picks the active normal users expected at work. It then
 * runs _attendance, which builds shift days, the trend, today's late and missing lists, and the
 * rates, and which calls _scans for hourly and method counts. Last, _users collects expiring users
 * and biometric coverage. Validity checks go through a cache keyed on wall-clock milliseconds so
 * that time-zone rules are not consulted for each person.
 */
#include "app/shifts/analytics.h"

#include "app/shifts/shift_book.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

// A local time as milliseconds on the wall clock. Comparing two local QDateTimes consults the
// time-zone rules on each comparison; thousands of validity checks per rebuild make that the
// dashboard's main cost, while the terminal's validity times are wall-clock texts anyway.
qint64 wallMs(const QDateTime& time)
{
    // Julian day times 86400000 plus milliseconds into the day. Two times a calendar day apart
    // always differ by exactly 86400000, whatever daylight-saving change lies between them.
    return time.date().toJulianDay() * 86400000 + time.time().msecsSinceStartOfDay();
}

qint64 wallMs(const std::optional<QDateTime>& time)
{
    // An absent time maps to the smallest qint64, so people without that time share one cache key.
    return time ? wallMs(*time) : std::numeric_limits<qint64>::min();
}

// People mostly share a few validity windows, so each distinct one is judged once.
class StatusCache {
public:
    explicit StatusCache(const QDateTime& now) : _now(now) {}

    AccessStatus operator()(const PersonRecord& user)
    {
        const Key key{user.userType, wallMs(user.beginTime), wallMs(user.endTime)};
        // try_emplace inserts a placeholder only for an unseen key, and status() is called just
        // then, so each distinct (type, begin, end) triple is judged once.
        auto [it, added] = _known.try_emplace(key, AccessStatus::active);
        if (added)
            it->second = user.status(_now);
        return it->second;
    }

private:
    struct Key {
        QString type;
        qint64 begin;
        qint64 end;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept
        {
            return QStringHash()(k.type) ^
                   std::hash<quint64>()(quint64(k.begin) * 31 + quint64(k.end));
        }
    };
    QDateTime _now;
    std::unordered_map<Key, AccessStatus, KeyHash> _known;
};

} // namespace

// The order of steps matters: userById and expected must be filled before _attendance, which looks
// people up and walks expected.
Analytics::Analytics(const Overview& overview_, const ShiftBook& book_, QDateTime now_)
    : overview(overview_), book(book_), now(std::move(now_)), today(now.date()),
      defaultShift(book.defaultShift())
{
    userById.reserve(overview.users.size());
    for (const PersonRecord& user : overview.users)
        userById[user.employeeNo] = &user; // a later duplicate replaces an earlier one
    StatusCache status(now);
    for (const PersonRecord& user : overview.users) {
        const AccessStatus s = status(user);
        if (s == AccessStatus::expired)
            ++expiredCount;
        // Only normal users whose status is active are expected at work; visitors, blocked-list
        // entries and anyone not active are left out.
        if (user.userType == QLatin1String("normal") && s == AccessStatus::active)
            expected.push_back(&user);
    }
    _attendance();
    _users();
}

void Analytics::_attendance()
{
    // Visitors and blocked-list entries are no one's attendance; a scan by somebody the
    // terminal no longer lists still is.
    const auto counts = [&](const QString& employeeNo) {
        auto it = userById.find(employeeNo);
        return it == userById.end() || it->second->userType == QLatin1String("normal");
    };
    for (ShiftDay& day : summarizeByShift(overview.events, book)) {
        if (counts(day.employeeNo))
            shiftDays.push_back(std::move(day));
    }
    std::unordered_map<qint64, std::vector<const ShiftDay*>> byDay;
    for (const ShiftDay& day : shiftDays)
        byDay[day.date.toJulianDay()].push_back(&day);
    const auto dayList = [&](QDate date) -> const std::vector<const ShiftDay*>& {
        // The static empty list lets the lambda return a reference for a day that has no shift
        // days.
        static const std::vector<const ShiftDay*> none;
        auto it = byDay.find(date.toJulianDay());
        return it == byDay.end() ? none : it->second;
    };

    CutoffCache cutoffs;
    int onTimeSum = 0;
    int lateSum = 0;
    // Runs from the oldest day to today, so trend is in date order; with days 7 it covers today
    // minus 6 through today.
    for (int n = overview.days - 1; n >= 0; --n) {
        const QDate date = today.addDays(-n);
        const auto& list = dayList(date);
        const int late = int(std::count_if(list.begin(), list.end(),
                                           [&](const ShiftDay* d) { return cutoffs.isLate(*d); }));
        trend.push_back({date, int(list.size()) - late, late});
        onTimeSum += int(list.size()) - late;
        lateSum += late;
    }
    // Left unset when the window holds no shift days at all, so the dashboard shows no rate
    // instead of 0.
    if (onTimeSum + lateSum > 0)
        punctuality = double(onTimeSum) / (onTimeSum + lateSum);

    const auto& todays = dayList(today);
    std::unordered_set<QString, QStringHash> presentIds;
    for (const ShiftDay* day : todays) {
        presentIds.insert(day->employeeNo);
        if (!cutoffs.isLate(*day))
            continue;
        QString name = day->name;
        if (name.isEmpty()) {
            auto user = userById.find(day->employeeNo);
            name = user == userById.end() ? QString() : user->second->name;
        }
        // Counted from the shift's start, not from the end of the grace.
        lateToday.push_back({name, day->employeeNo,
                             int(minutesBetween(day->shift.startAt(day->date), day->firstScan))});
    }
    std::stable_sort(lateToday.begin(), lateToday.end(),
                     [](const LateEntry& a, const LateEntry& b) { return a.minutes > b.minutes; });
    presentToday = int(todays.size());
    yesterdayPresent = int(dayList(today.addDays(-1)).size());
    onTimeToday = presentToday - int(lateToday.size());

    int scheduled = 0;
    int scheduledPresent = 0;
    for (Person person : expected) {
        const Shift& shift = book.shiftFor(person->employeeNo, today);
        // A person whose shift does not apply today is neither scheduled nor missing.
        if (!shift.applies(today))
            continue;
        ++scheduled;
        ++expectedByShift[shift.id];
        if (presentIds.count(person->employeeNo) > 0) {
            ++scheduledPresent;
            ++presentByShift[shift.id];
            continue;
        }
        notIn.push_back(person);
        // notIn lists everyone without a scan today; absentNow keeps only those whose shift's
        // cutoff has passed.
        if (now >= cutoffs.cutoff(shift, today))
            absentNow.push_back(person);
    }
    isWorkDay = defaultShift.applies(today) || scheduled > 0;
    // With everyone in, it is before the cutoff while now precedes the default shift's cutoff;
    // otherwise it is before the cutoff while no missing person has passed their own cutoff.
    beforeCutoff = notIn.empty() ? now < defaultShift.cutoffAt(today) : absentNow.empty();
    if (scheduled > 0)
        attendanceRate = double(scheduledPresent) / scheduled;

    if (!byDay.empty()) {
        qint64 arrivalSum = 0;
        for (const ShiftDay& day : shiftDays)
            arrivalSum += day.arrivalMinutes();
        avgArrivalMinutes =
            (roundedMean(arrivalSum, qint64(shiftDays.size())) % 1440 + 1440) % 1440;
    }
    // At least 1, so the hourly average never divides by zero. The divisor is the number of days
    // that have shift days, not the length of the window.
    _scans(std::max<int>(1, int(byDay.size())));
}

void Analytics::_scans(int attendanceDays)
{
    std::array<int, 24> hoursAll{};
    for (const AccessEvent& event : overview.events) {
        const bool isToday = event.time.date() == today;
        // Rejected scans feed only today's rejected list. Accepted scans without an employee
        // number are left out of the hours and the methods.
        if (event.isFailure()) {
            if (isToday)
                rejectedToday.push_back(event);
            continue;
        }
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
    // Events are newest first, so these are the eight most recent, or fewer when fewer are loaded.
    const size_t recentCount = std::min<size_t>(8, overview.events.size());
    recent.assign(overview.events.begin(), overview.events.begin() + qsizetype(recentCount));
}

void Analytics::_users()
{
    const qint64 nowMs = wallMs(now);
    // Only ends after now and before now plus 30 days count as expiring.
    const qint64 horizonMs = wallMs(now.addSecs(30 * 24 * 3600));
    std::vector<std::pair<qint64, Person>> ending;
    for (const PersonRecord& user : overview.users) {
        // An end five or more years ahead is how terminals write "unlimited".
        if (user.endTime && user.endTime->date().year() < now.date().year() + 5) {
            const qint64 endMs = wallMs(*user.endTime);
            if (nowMs < endMs && endMs < horizonMs)
                ending.emplace_back(endMs, &user);
        }
        if (user.numOfFace > 0)
            ++withFace;
        if (user.numOfFP > 0)
            ++withFp;
        auto cards = overview.cardCounts.find(user.employeeNo);
        if (cards != overview.cardCounts.end() && cards->second > 0)
            ++withCard;
    }
    // Soonest end first; the stable sort keeps people with equal ends in list order.
    std::stable_sort(ending.begin(), ending.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [end, person] : ending)
        expiring.push_back(person);
    totalUsers = int(overview.users.size());
}
