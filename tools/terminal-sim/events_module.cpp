/*
 * Keeps the terminal's access event log and answers its paged search (POST AcsEvent). Events come
 * from seed lists, read through SeedTimes, and from add; both go through _append, which stamps the
 * device's UTC offset, numbers events in arrival order and clears _inTimeOrder when one lands
 * before its predecessor. A search turns its condition into a key, reruns _match only when that
 * key changes, and prints each entry of the page with appendEventText, which copies dump(4)'s
 * layout by hand so no page builds a JSON tree.
 */
#include "tools/terminal-sim/events_module.h"

#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QHash>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace {

// Gives "+HH:MM" or "-HH:MM" from an offset in minutes: -90 has magnitude 90, which is 1 hour and
// 30 minutes, so "-01:30"; 330 gives "+05:30".
std::string offsetText(int minutes)
{
    const int magnitude = std::abs(minutes);
    char text[32];
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

// Times compare as the terminal's wall clock: both sides are in its zone.
QString wallClock(const Json& value)
{
    // Keeps the first 19 characters, "yyyy-MM-ddTHH:mm:ss", so a trailing offset such as "+01:00"
    // is dropped and a bound with an offset compares like one without.
    return simText(value).left(19);
}

std::string_view wallClockOf(const SimEvent& event)
{
    // Stored times carry their offset after the wall clock; every field is zero-padded to a fixed
    // width, so comparing these 19-character prefixes as text orders them as times.
    return std::string_view(event.time).substr(0, 19);
}

const QString wallClockFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

std::string formatWallClock(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // QDateTime's own formatting costs more than the rest of an event's loading.
    if (!date.isValid() || !clock.isValid() || date.year() < 0 || date.year() > 9999)
        return time.toString(wallClockFormat).toStdString();
    // Reached only for valid times with years 0 to 9999, where the zero-padded fields give exactly
    // 19 characters, the same text wallClockFormat would give; text[20] leaves room for the
    // terminating null.
    char text[20];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(),
                  date.day(), clock.hour(), clock.minute(), clock.second());
    return text;
}

// The wall clock a seed's event time stands for, as the terminal writes it; none when it is not
// a time. Plain "yyyy-MM-ddTHH:mm:ss" texts on days without a clock change are read directly,
// everything else as QDateTime reads it.
class SeedTimes {
public:
    // Strings try the direct reading first; a string that fails it (another shape, a field out of
    // range, a clock-change day) and any other JSON value go to QDateTime, which reads local time
    // and yields none when the text is not a time. Only the first 19 characters are read, so a
    // seed time with an offset keeps its wall clock and loses the offset.
    std::optional<std::string> read(const Json& value)
    {
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            if (auto plain = _plain(text))
                return plain;
        }
        const QDateTime time = QDateTime::fromString(wallClock(value), wallClockFormat);
        if (!time.isValid())
            return std::nullopt;
        return formatWallClock(time);
    }

private:
    std::optional<std::string> _plain(const std::string& text)
    {
        static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
        // Shorter texts cannot hold the shape; longer ones may pass and are cut to 19 characters
        // on return, so a trailing offset never reaches the log.
        if (text.size() < shape.size())
            return std::nullopt;
        for (size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                                : text[i] != shape[i])
                return std::nullopt;
        const auto number = [&](size_t at, size_t digits) {
            int value = 0;
            for (size_t i = at; i < at + digits; ++i)
                value = value * 10 + (text[i] - '0');
            return value;
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime clock(number(11, 2), number(14, 2), number(17, 2));
        // QDate and QTime reject out-of-range fields, so a month of 13 or a minute of 60 gives
        // none here, and such a text then fails in QDateTime too.
        if (!date.isValid() || !clock.isValid() || _clockChanges(date))
            return std::nullopt;
        return text.substr(0, shape.size());
    }

    // A day on which the local clock jumps has times that do not exist or exist twice; those
    // are left to QDateTime.
    bool _clockChanges(const QDate& date)
    {
        // Cached by Julian day, so events sharing a day cost one lookup after the first; each
        // uncached answer builds two local QDateTimes.
        const auto known = _days.constFind(date.toJulianDay());
        if (known != _days.cend())
            return *known;
        // A jump within the day shows as a different UTC offset at its midnight and at the next
        // one.
        const bool changes = QDateTime(date, QTime(0, 0)).offsetFromUtc() !=
                             QDateTime(date.addDays(1), QTime(0, 0)).offsetFromUtc();
        _days.insert(date.toJulianDay(), changes);
        return changes;
    }

    QHash<qint64, bool> _days;
};

// A JSON string as dump() writes it.
void appendJsonString(std::string& out, const std::string& text)
{
    // With ensure_ascii off, as dump() runs by default, only control characters, quotes and
    // backslashes are escaped, so a text without them is written between quotes as it stands and
    // only others pay for building a Json.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
    });
    if (!plain) {
        out += Json(text).dump();
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// The event as an entry of a search answer's list, laid out exactly as dump(4) lays out the
// InfoList entry with these members, moved in by the list's depth. Printed per page: keeping
// the text of every event would cost more memory than the events themselves.
// `serialNo` is the number printed, none for firmware that sends none.
void appendEventText(QByteArray& out, const SimEvent& event, std::optional<qint64> serialNo)
{
    // dump(4) puts an InfoList entry's braces 12 spaces in and its members 16, as inside
    // {"AcsEvent": {"InfoList": [ ... ]}}.
    static constexpr std::string_view indent = "\n                ";
    std::string text = "            {";
    const auto member = [&](std::string_view key) {
        // The first member follows the opening brace directly and every later one starts with a
        // comma, so no stray comma is written.
        text += text.back() == '{' ? "" : ",";
        text += indent;
        text += '"';
        text += key;
        text += "\": ";
    };
    member("major");
    text += std::to_string(event.major);
    member("minor");
    text += std::to_string(event.minor);
    member("time");
    appendJsonString(text, event.time);
    // An empty employeeNo marks an event that identifies nobody: such entries carry doorNo alone,
    // and name is written only when a person is named, even an empty name.
    if (!event.employeeNo.empty()) {
        member("name");
        appendJsonString(text, event.name);
        member("cardReaderNo");
        text += '1';
        member("doorNo");
        text += '1';
        member("employeeNoString");
        appendJsonString(text, event.employeeNo);
        member("userType");
        text += "\"normal\"";
        member("currentVerifyMode");
        text += "\"cardOrFaceOrFp\"";
        member("mask");
        text += "\"no\"";
    } else {
        member("doorNo");
        text += '1';
    }
    // With serialNo 5 the entry ends on "serialNo": 5; without one the member is left out, not
    // written as null.
    if (serialNo) {
        member("serialNo");
        text += std::to_string(*serialNo);
    }
    text += "\n            }";
    out.append(text.data(), qsizetype(text.size()));
}

} // namespace

void EventsModule::add(const QString& employeeNo, const QString& name, const QDateTime& localTime,
                       int major, int minor)
{
    _append(formatWallClock(localTime), employeeNo.toStdString(), name.toStdString(), major,
            minor);
    // Only events appended here reach the listener; seed() calls _append directly and notifies
    // nobody.
    if (added)
        added(_events.back());
}

void EventsModule::_append(std::string wallClock, std::string employeeNo, std::string name,
                           int major, int minor)
{
    // Without an offset from the device module, 60 minutes, "+01:00", is used. The offset is read
    // at each append, so a later change leaves earlier events with the old one.
    const int offset = _device && _device->utcOffsetMinutes ? *_device->utcOffsetMinutes : 60;
    // The serial number is the log's size after the append: the first event gets 1, the next 2. A
    // seed empties the log first, so its serials start again at 1.
    SimEvent event{std::move(wallClock) + offsetText(offset), std::move(employeeNo),
                   std::move(name), major, minor, qint64(_events.size()) + 1};
    // One out-of-order append turns off halving for every later search; only a seed sorts the log
    // and turns it back on.
    if (!_events.empty() && wallClockOf(event) < wallClockOf(_events.back()))
        _inTimeOrder = false;
    _events.push_back(std::move(event));
}

std::vector<qsizetype> EventsModule::_match(const Json& cond, int major, int minor) const
{
    // Bounds keep only their wall clock, so offsets on startTime and endTime are ignored; an empty
    // bound or person limits nothing.
    const std::string start = wallClock(cond.value("startTime", Json())).toStdString();
    const std::string end = wallClock(cond.value("endTime", Json())).toStdString();
    const std::string person =
        ignorePersonFilter ? std::string() : simText(cond, "employeeNoString").toStdString();
    auto first = _events.begin();
    auto last = _events.end();
    // Both bounds are inclusive: first becomes the first event not before start, last the first
    // event after end. With events at 08:00, 09:00 and 10:00 and both bounds 09:00, only the
    // middle event is in range.
    if (_inTimeOrder) {
        if (!start.empty())
            first = std::partition_point(first, last, [&](const SimEvent& event) {
                return wallClockOf(event) < start;
            });
        if (!end.empty())
            last = std::partition_point(first, last, [&](const SimEvent& event) {
                return wallClockOf(event) <= end;
            });
    }
    std::vector<qsizetype> matches;
    // The time range is checked again because without time order the bounds above are not
    // narrowed; class and person are checked in every case, and a major or minor of 0 matches any.
    for (auto event = first; event != last; ++event) {
        const std::string_view time = wallClockOf(*event);
        if ((major == 0 || event->major == major) && (minor == 0 || event->minor == minor) &&
            (start.empty() || time >= start) && (end.empty() || time <= end) &&
            (person.empty() || event->employeeNo == person))
            matches.push_back(event - _events.begin());
    }
    return matches;
}

void EventsModule::install(SimRoutes& routes, TerminalSimulator& terminal)
{
    _device = &terminal.module<DeviceModule>();

    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/AcsEvent"),
                  [this](const SimRequest& request) {
                      const Json body = request.json();
                      const Json cond =
                          body.is_object() ? body.value("AcsEventCond", Json()) : Json();
                      if (!cond.is_object() || !cond.value("major", Json()).is_number_integer() ||
                          !cond.value("minor", Json()).is_number_integer())
                          return simRefusal("badJsonContent", "AcsEventCond");
                      const int major = cond["major"].get<int>();
                      const int minor = cond["minor"].get<int>();
                      // Recorded before the offset and major-zero refusals, so refused searches
                      // appear here too.
                      majorsAsked.push_back(major);
                      if (refuseTimeOffset) {
                          for (const char* field : {"startTime", "endTime"})
                              if (simText(cond, field).size() > 19)
                                  return simRefusal("badJsonContent", field);
                      }
                      if (major == 0 && refuseMajorZero)
                          return simRefusal("badParameters", "major");
                      // Like a terminal, the matches of one search id are found once and then
                      // paged through.
                      Json filter = cond;
                      // The paging members are left out so later pages of one search reuse its
                      // matches; the log's size joins the key so an added event forces a new
                      // match, and "*" keeps matches found under one person setting from serving
                      // the other.
                      filter.erase("searchResultPosition");
                      filter.erase("maxResults");
                      const std::string key = filter.dump() + std::to_string(_events.size()) +
                                              (ignorePersonFilter ? "*" : "");
                      if (key != _searchKey) {
                          _searchKey = key;
                          _matches = _match(cond, major, minor);
                      }
                      SimPaging pages = paging;
                      pages.moreForever = pages.moreForever || newSerialsForever;
                      // Numbered by their place in the answer, pages past the end bring events
                      // never sent before.
                      const auto position = cond.find("searchResultPosition");
                      // A negative position counts as 0, a missing or non-integer one as 0 too.
                      // With newSerialsForever each printed entry takes ++place, so a page asked
                      // from position 30 numbers its entries 31, 32 and on.
                      qint64 place = position != cond.end() && position->is_number_integer()
                                         ? std::max<qint64>(0, position->get<qint64>())
                                         : 0;
                      return simSearchAnswer(
                          "AcsEvent", "InfoList", qint64(_matches.size()), cond, pages,
                          [this, &place](qint64 match, QByteArray& out) {
                              const SimEvent& event = _events[size_t(_matches[size_t(match)])];
                              const qint64 numbered = newSerialsForever ? ++place : event.serialNo;
                              appendEventText(out, event,
                                              withSerialNumbers ? std::optional(numbered)
                                                                : std::nullopt);
                          });
                  });
}

void EventsModule::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"events\" must be an object");
    if (seed.contains("list")) {
        // A list replaces the whole log and forgets the cached search, whose key could otherwise
        // match again once the new log reaches the same size.
        _events.clear();
        _inTimeOrder = true;
        _searchKey.clear();
        SeedTimes times;
        for (const Json& event : seed["list"]) {
            std::optional<std::string> time = times.read(event.value("time", Json()));
            if (!time || !event.value("major", Json()).is_number_integer() ||
                !event.value("minor", Json()).is_number_integer())
                throw std::invalid_argument("events need a time, a major and a minor");
            _append(std::move(*time), simString(event, "employeeNo"), simString(event, "name"),
                    event["major"].get<int>(), event["minor"].get<int>());
        }
        // Serial numbers stay in the seed's order, as the terminal numbered them.
        if (!_inTimeOrder)
            std::stable_sort(_events.begin(), _events.end(),
                             [](const SimEvent& a, const SimEvent& b) {
                                 return wallClockOf(a) < wallClockOf(b);
                             });
        _inTimeOrder = true;
    }
    if (seed.contains("paging"))
        paging.seed(seed["paging"]);
    refuseMajorZero = seed.value("refuseMajorZero", refuseMajorZero);
    ignorePersonFilter = seed.value("ignorePersonFilter", ignorePersonFilter);
}

QString EventsModule::seedHelp() const
{
    return QStringLiteral(
        "  \"events\": {\n"
        "    \"list\": [{\"employeeNo\": \"1\", \"name\": \"...\", \"time\": \"2025-03-17T08:05:15\",\n"
        "              \"major\": 5, \"minor\": 75}, ...],   times on the terminal's clock\n"
        "    \"paging\": {...}, \"refuseMajorZero\": false, \"ignorePersonFilter\": false\n"
        "  }\n");
}
