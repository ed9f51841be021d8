#include "tools/terminal-sim/events_module.h"

#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <algorithm>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace {

QString offsetText(int minutes)
{
    const int magnitude = std::abs(minutes);
    return QString::asprintf("%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60,
                             magnitude % 60);
}

// Times compare as the terminal's wall clock: both sides are in its zone.
QString wallClock(const Json& value)
{
    return simText(value).left(19);
}

} // namespace

void EventsModule::add(const QString& employeeNo, const QString& name, const QDateTime& localTime,
                       int major, int minor)
{
    const int offset = _device && _device->utcOffsetMinutes ? *_device->utcOffsetMinutes : 60;
    Json entry = {{"major", major},
                  {"minor", minor},
                  {"time", QString(localTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                                   offsetText(offset))
                               .toStdString()}};
    if (!employeeNo.isEmpty()) {
        entry["name"] = name.toStdString();
        entry["cardReaderNo"] = 1;
        entry["doorNo"] = 1;
        entry["employeeNoString"] = employeeNo.toStdString();
        entry["userType"] = "normal";
        entry["currentVerifyMode"] = "cardOrFaceOrFp";
        entry["mask"] = "no";
    } else {
        entry["doorNo"] = 1;
    }
    entry["serialNo"] = qint64(events.size()) + 1;
    _texts.push_back(entry.dump(4));
    events.push_back(std::move(entry));
    _searchKey.clear(); // the cached matches point into the list
}

std::vector<const Json*> EventsModule::_match(const Json& cond, int major, int minor) const
{
    const std::string start = wallClock(cond.value("startTime", Json())).toStdString();
    const std::string end = wallClock(cond.value("endTime", Json())).toStdString();
    const std::string person =
        ignorePersonFilter ? std::string() : simText(cond, "employeeNoString").toStdString();
    std::vector<const Json*> matches;
    for (const Json& event : events) {
        const std::string time = event["time"].get<std::string>().substr(0, 19);
        const auto who = event.find("employeeNoString");
        if ((major == 0 || event["major"] == major) && (minor == 0 || event["minor"] == minor) &&
            (start.empty() || time >= start) && (end.empty() || time <= end) &&
            (person.empty() || (who != event.end() && *who == person)))
            matches.push_back(&event);
    }
    return matches;
}

const std::string& EventsModule::_text(const Json& event)
{
    // Events are appended or replaced all at once, so a text list of another length than the
    // event list was left behind by such a replacement.
    if (_texts.size() != events.size()) {
        _texts.clear();
        for (const Json& each : events)
            _texts.push_back(each.dump(4));
    }
    return _texts[size_t(&event - events.data())];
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
                      majorsAsked.push_back(major);
                      if (major == 0 && refuseMajorZero)
                          return simRefusal("badParameters", "major");
                      // Like a terminal, the matches of one search id are found once and then
                      // paged through.
                      Json filter = cond;
                      filter.erase("searchResultPosition");
                      filter.erase("maxResults");
                      const std::string key = filter.dump() + std::to_string(events.size()) +
                                              (ignorePersonFilter ? "*" : "");
                      if (key != _searchKey) {
                          _searchKey = key;
                          _matches = _match(cond, major, minor);
                      }
                      return simSearchAnswer("AcsEvent", "InfoList", _matches, cond, paging,
                                             [this](const Json& event, QByteArray& out) {
                                                 simAppendIndented(out, _text(event));
                                             });
                  });
}

void EventsModule::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"events\" must be an object");
    if (seed.contains("list")) {
        events.clear();
        _searchKey.clear();
        for (const Json& event : seed["list"]) {
            const QDateTime time = QDateTime::fromString(wallClock(event.value("time", Json())),
                                                         QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            if (!time.isValid() || !event.value("major", Json()).is_number_integer() ||
                !event.value("minor", Json()).is_number_integer())
                throw std::invalid_argument("events need a time, a major and a minor");
            add(simText(event, "employeeNo"), simText(event, "name"), time,
                event["major"].get<int>(), event["minor"].get<int>());
        }
        std::stable_sort(events.begin(), events.end(), [](const Json& a, const Json& b) {
            return wallClock(a["time"]) < wallClock(b["time"]);
        });
        _texts.clear();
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
