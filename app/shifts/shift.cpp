/*
 * Converts one shift definition and a terminal's whole shift document to and from JSON, and
 * supplies the clock helpers that place shift times on local dates. Reading is lenient: an absent
 * or null field keeps the struct default, a bad date bound becomes open, but a wrong type throws
 * std::invalid_argument through unreadable(). Writing emits every field, so a document written
 * here reads back equal. wallClockAt turns minutes after midnight, even past a day or negative,
 * into a local date-time, and clockLabel renders the same minutes for display.
 */
#include "app/shifts/shift.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

QSet<int> mondayToFriday()
{
    // Built once and shared: every Shift copies it without allocating.
    static const QSet<int> days{1, 2, 3, 4, 5};
    return days;
}

QString clockLabel(int minutes)
{
    // Folds any value into 0..1439, negatives included: -60 gives 1380, shown as "11:00 PM", and
    // 1500 gives 60, shown as "1:00 AM".
    const int m = ((minutes % 1440) + 1440) % 1440;
    const int hour = m / 60;
    // Hours 0 and 12 both show as 12, so midnight reads "12:00 AM" and noon "12:00 PM".
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(hour12) + QLatin1Char(':') +
           QStringLiteral("%1").arg(m % 60, 2, 10, QLatin1Char('0')) +
           (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QDateTime wallClockAt(QDate day, int minutes)
{
    // Floor division keeps damaged negative values on the wall clock of earlier days.
    const int dayOffset = minutes >= 0 ? minutes / 1440 : -((1439 - minutes) / 1440);
    // For -30 the offset is -((1439 + 30) / 1440) = -1 and rest is 1410, so 23:30 the day before;
    // for 1500 the offset is 1 and rest is 60, 01:00 the next day.
    const int rest = minutes - dayOffset * 1440;
    const QDate date = day.addDays(dayOffset);
    QDateTime at(date, QTime(rest / 60, rest % 60));
    // Taken when that wall time does not exist on the date; the fallback counts the minutes as
    // elapsed time from the day's start instead.
    if (!at.isValid() || at.date() != date)
        at = date.startOfDay().addSecs(qint64(rest) * 60);
    return at;
}

qint64 minutesBetween(const QDateTime& from, const QDateTime& to)
{
    // Integer division truncates toward zero: 119 seconds gives 1 and -119 seconds gives -1.
    return from.msecsTo(to) / 60000;
}

QString Shift::timeRangeLabel() const
{
    QString label = clockLabel(start) + QStringLiteral(" - ") + clockLabel(end);
    // Equal start and end counts as overnight too, matching overnight() and endAt, which then end
    // a full day later.
    if (start >= end)
        label += QStringLiteral(" (+1 day)");
    return label;
}

QString Shift::daysLabel() const
{
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QStringList set;
    // Only ISO weekdays 1 to 7 are named; other stored values, which fromJson allows, never appear
    // in the label.
    for (int day = 1; day <= 7; ++day) {
        if (days.contains(day))
            set << QString::fromLatin1(names[day - 1]);
    }
    if (set.size() == 7)
        return QStringLiteral("Every day");
    if (set.isEmpty())
        return QStringLiteral("No days");
    // Five named days without 6 or 7 can only be 1 to 5.
    if (set.size() == 5 && !days.contains(6) && !days.contains(7))
        return QStringLiteral("Mon-Fri");
    return set.join(QStringLiteral(", "));
}

Shift Shift::copyWith(QString newId, QString newName) const
{
    Shift copy = *this;
    copy.id = std::move(newId);
    copy.name = std::move(newName);
    return copy;
}

namespace {

[[noreturn]] void unreadable(const char* what)
{
    throw std::invalid_argument(std::string("unreadable shift data: ") + what);
}

const Json* field(const Json& object, const char* key)
{
    auto it = object.find(key);
    // A null counts as absent, so callers apply their fallback exactly as for a missing key.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString textField(const Json& object, const char* key, const QString& fallback)
{
    const Json* value = field(object, key);
    if (!value)
        return fallback;
    // A present value of the wrong type throws rather than falling back.
    if (!value->is_string())
        unreadable(key);
    return qstr(value->get<std::string>());
}

// Any JSON number, truncated toward zero.
qint64 integer(const Json& value, const char* key)
{
    // Non-integral numbers are truncated below: 30.9 gives 30 and -2.5 gives -2.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number())
        unreadable(key);
    const double d = std::trunc(value.get<double>());
    // NaN and infinities are refused; the 9e15 bound stays under 2^53, where every whole double is
    // exact and fits qint64.
    if (!std::isfinite(d) || std::abs(d) > 9.0e15)
        unreadable(key);
    return qint64(d);
}

int intField(const Json& object, const char* key, int fallback)
{
    const Json* value = field(object, key);
    if (!value)
        return fallback;
    const qint64 v = integer(*value, key);
    // Out of int range throws rather than wrapping.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        unreadable(key);
    return int(v);
}

std::optional<QDate> dateField(const Json& object, const char* key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        unreadable(key);
    const QString text = qstr(value->get<std::string>());
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        // Assignments hold whole days; a full date-time keeps its local calendar day.
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (time.isValid())
            date = time.toLocalTime().date();
    }
    if (!date.isValid())
        return std::nullopt; // an unparsable bound is open
    return date;
}

Json dateJson(const std::optional<QDate>& date)
{
    // An open bound is written as null, which dateField reads back as open.
    return date ? Json(sstr(date->toString(Qt::ISODate))) : Json(nullptr);
}

} // namespace

Shift Shift::fromJson(const Json& json)
{
    if (!json.is_object())
        unreadable("shift is not an object");
    // The id is the one required field; it has no default to fall back on.
    const Json* id = field(json, "id");
    if (!id || !id->is_string())
        unreadable("id");
    Shift shift;
    shift.id = qstr(id->get<std::string>());
    shift.name = textField(json, "name", shift.name);
    if (const Json* color = field(json, "color"))
        shift.color = quint32(integer(*color, "color"));
    shift.start = intField(json, "start", shift.start);
    shift.end = intField(json, "end", shift.end);
    shift.late = intField(json, "late", shift.late);
    // Absent or null leaves early unset, meaning early leave is not tracked.
    if (field(json, "early"))
        shift.early = intField(json, "early", 0);
    shift.breakMinutes = intField(json, "break", shift.breakMinutes);
    if (const Json* days = field(json, "days")) {
        if (!days->is_array())
            unreadable("days");
        // Clearing drops the Monday-to-Friday default, so an empty array means no days while a
        // missing "days" keeps Monday to Friday.
        shift.days.clear();
        for (const Json& day : *days) {
            const qint64 d = integer(day, "days");
            // Clamping keeps any integer within int: 1e12 becomes 99, which matches no weekday.
            shift.days.insert(int(std::clamp<qint64>(d, -1, 99)));
        }
    }
    return shift;
}

Json Shift::toJson() const
{
    // Sorted so the output does not depend on QSet iteration order.
    QList<int> sorted = days.values();
    std::sort(sorted.begin(), sorted.end());
    Json dayList = Json::array();
    for (int day : sorted)
        dayList.push_back(day);
    Json json = Json::object();
    json["id"] = sstr(id);
    json["name"] = sstr(name);
    json["color"] = color;
    json["start"] = start;
    json["end"] = end;
    json["late"] = late;
    json["early"] = early ? Json(*early) : Json(nullptr);
    json["break"] = breakMinutes;
    json["days"] = std::move(dayList);
    return json;
}

ShiftData ShiftData::initial(int graceMinutes, int startMinutes, const QSet<int>& workDays)
{
    Shift shift;
    shift.id = QStringLiteral("default");
    shift.name = QStringLiteral("Default shift");
    shift.color = Shift::defaultColor;
    shift.start = startMinutes;
    // Eight hours after the start, wrapped: a start of 1200 (8 PM) ends at 240 (4 AM), an
    // overnight shift.
    shift.end = (startMinutes + 480) % 1440;
    shift.late = graceMinutes;
    shift.early = std::nullopt;
    shift.breakMinutes = 0;
    shift.days = workDays;
    return ShiftData{{shift}, shift.id, {}};
}

ShiftData ShiftData::fromJson(const Json& json)
{
    if (!json.is_object())
        unreadable("document is not an object");
    ShiftData data;
    // A missing list leaves no shifts; ShiftBook treats such a document as not stored.
    if (const Json* shifts = field(json, "shifts")) {
        if (!shifts->is_array())
            unreadable("shifts");
        for (const Json& shift : *shifts)
            data.shifts.push_back(Shift::fromJson(shift));
    }
    data.defaultId = textField(json, "default", QString());
    const bool known = std::any_of(data.shifts.begin(), data.shifts.end(),
                                   [&](const Shift& s) { return s.id == data.defaultId; });
    // A default naming no shift falls back to the first shift; with no shifts it stays as read.
    if (!known && !data.shifts.empty())
        data.defaultId = data.shifts.front().id;
    if (const Json* assignments = field(json, "assignments")) {
        if (!assignments->is_array())
            unreadable("assignments");
        for (const Json& a : *assignments) {
            if (!a.is_object())
                unreadable("assignment is not an object");
            const Json* emp = field(a, "emp");
            const Json* shift = field(a, "shift");
            // Person and shift must be strings; the date bounds are lenient and may be absent.
            if (!emp || !emp->is_string() || !shift || !shift->is_string())
                unreadable("assignment");
            data.assignments.push_back({qstr(emp->get<std::string>()),
                                        qstr(shift->get<std::string>()), dateField(a, "from"),
                                        dateField(a, "to")});
        }
    }
    return data;
}

Json ShiftData::toJson() const
{
    Json shiftList = Json::array();
    for (const Shift& shift : shifts)
        shiftList.push_back(shift.toJson());
    Json assignmentList = Json::array();
    for (const ShiftAssignment& a : assignments) {
        Json entry = Json::object();
        entry["emp"] = sstr(a.emp);
        entry["shift"] = sstr(a.shift);
        entry["from"] = dateJson(a.from);
        entry["to"] = dateJson(a.to);
        assignmentList.push_back(std::move(entry));
    }
    Json json = Json::object();
    // fromJson does not read "v".
    json["v"] = 1;
    json["default"] = sstr(defaultId);
    json["shifts"] = std::move(shiftList);
    json["assignments"] = std::move(assignmentList);
    return json;
}
