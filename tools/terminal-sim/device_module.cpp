/*
 * Simulates a terminal's device-level HTTP reads and one door write: identity, clock and load are
 * answered in XML, storage figures and the event total in JSON, and accepted door commands are
 * recorded in order. install stores the simulator and registers handlers that read this module's
 * public fields on every request, so changes made by seed or by a test after install show up in
 * the next answer. Storage counts marked `counted` are taken live from the people, faces,
 * credentials and events modules through _figure, fixed numbers are returned as given, and names
 * missing from the map answer notSupport.
 */
#include "tools/terminal-sim/device_module.h"

#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QDateTime>
#include <QTimeZone>

#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// Namespace written on the root of every XML answer that document() builds.
const QString xmlns = QStringLiteral("http://www.isapi.org/ver20/XMLSchema");

// Builds one line "<name>text</name>" followed by a newline; only the text is HTML-escaped, so a
// value like "a&b" is sent as "a&amp;b", while the name goes in as given.
QString element(const QString& name, const QString& text)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + text.toHtmlEscaped() +
           QStringLiteral("</") + name + QStringLiteral(">\n");
}

// Wraps already formatted element lines in the XML declaration and a root carrying version 2.0 and
// the namespace; content is expected to end with a newline, as element() output does.
QByteArray document(const QString& root, const QString& content)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root +
            QStringLiteral(" version=\"2.0\" xmlns=\"") + xmlns + QStringLiteral("\">\n") +
            content + QStringLiteral("</") + root + QStringLiteral(">\n"))
        .toUtf8();
}

// Returned whenever _figure yields no value, both by the storage reads and by the event total.
SimResponse notSupported()
{
    // Terminals have answered unsupported reads with HTTP 200 and a refusal in the body.
    return SimResponse::jsonError(200, 4, QStringLiteral("Invalid Operation"),
                                  QStringLiteral("notSupport"));
}

// Writes an offset as sign, two-digit hours and minutes: 330 gives "+05:30", -90 gives "-01:30",
// and 0 gives "+00:00".
QString offsetText(int minutes)
{
    const int magnitude = std::abs(minutes);
    return QString::asprintf("%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60,
                             magnitude % 60);
}

QString posixZone(int minutes)
{
    // POSIX zones count westwards: UTC+3 is written CST-3:00:00.
    const int magnitude = std::abs(minutes);
    // Hours are not zero-padded, and zero is not greater than zero, so 60 gives "CST-1:00:00",
    // -300 gives "CST+5:00:00" and 0 gives "CST+0:00:00".
    return QString::asprintf("CST%c%d:%02d:00", minutes > 0 ? '-' : '+', magnitude / 60,
                             magnitude % 60);
}

// Starting status texts; the status route looks up only these four keys, so any other key seeded
// later is stored but never sent.
std::map<QString, QString> defaultStatus()
{
    return {{QStringLiteral("cpuUtilization"), QStringLiteral("41.200001")},
            {QStringLiteral("memoryUsage"), QStringLiteral(" 120.5")},
            {QStringLiteral("memoryAvailable"), QStringLiteral("391.5")},
            {QStringLiteral("deviceUpTime"), QStringLiteral("86400")}};
}

// Strings are taken as they are and anything else as its JSON text, so 41.2 becomes "41.2", true
// becomes "true" and an object becomes its serialized form.
QString text(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

} // namespace

// The order of info is the order of the deviceInfo elements; the four counts follow the stores
// live, while the four maxima are fixed at 3000 users and faces and 5000 cards and fingerprints.
DeviceModule::DeviceModule()
    : info{{QStringLiteral("deviceName"), QStringLiteral("Access Controller")},
           {QStringLiteral("deviceID"), QStringLiteral("5a8e3c40-1d2b-11b2-8060-025a103c7e01")},
           {QStringLiteral("deviceDescription"), QStringLiteral("Access Controller")},
           {QStringLiteral("model"), QStringLiteral("VT-K1A341")},
           {QStringLiteral("serialNumber"),
            QStringLiteral("VT-K1A3412024011599WRJ12345678")},
           {QStringLiteral("macAddress"), QStringLiteral("02:5a:10:3c:7e:01")},
           {QStringLiteral("firmwareVersion"), QStringLiteral("V3.2.30")},
           {QStringLiteral("firmwareReleasedDate"), QStringLiteral("build 230615")},
           {QStringLiteral("hardwareVersion"), QStringLiteral("0x0")},
           {QStringLiteral("deviceType"), QStringLiteral("ACS")},
           {QStringLiteral("subDeviceType"), QStringLiteral("attendanceCheck")},
           {QStringLiteral("bspVersion"), QStringLiteral("V1.0.1 build 221103")},
           {QStringLiteral("productionDate"), QStringLiteral("2024-01-15")},
           {QStringLiteral("marketType"), QStringLiteral("1")}},
      status(defaultStatus()),
      figures{{QStringLiteral("users"), counted},        {QStringLiteral("usersMax"), 3000},
              {QStringLiteral("faces"), counted},        {QStringLiteral("facesMax"), 3000},
              {QStringLiteral("cards"), counted},        {QStringLiteral("cardsMax"), 5000},
              {QStringLiteral("fingerprints"), counted}, {QStringLiteral("fingerprintsMax"), 5000},
              {QStringLiteral("events"), counted}}
{
}

// Looking up a `counted` name dereferences _terminal, so this must only run after install.
std::optional<qint64> DeviceModule::_figure(const QString& name) const
{
    const auto found = figures.find(name);
    if (found == figures.end())
        return std::nullopt;
    // Any stored value other than -1 is returned unchanged, including another negative number.
    if (found->second != counted)
        return found->second;
    TerminalSimulator& t = *_terminal;
    if (name == QLatin1String("users"))
        return qint64(t.module<PeopleModule>().users.size());
    if (name == QLatin1String("faces"))
        return qint64(t.module<FacesModule>().photos.size());
    if (name == QLatin1String("cards"))
        return qint64(t.module<CredentialsModule>().cards.size());
    // Totals the templates of all people: two people holding 2 and 3 fingers give 5.
    if (name == QLatin1String("fingerprints")) {
        qint64 templates = 0;
        for (const auto& [employeeNo, fingers] : t.module<CredentialsModule>().fingerprints)
            templates += qint64(fingers.size());
        return templates;
    }
    if (name == QLatin1String("events"))
        return qint64(t.module<EventsModule>().events().size());
    // A `counted` entry under a name none of the branches above knows yields no value, which the
    // caller answers as notSupport.
    return std::nullopt;
}

void DeviceModule::install(SimRoutes& routes, TerminalSimulator& terminal)
{
    // Stored before any handler can run, because the figure reads reach the other modules through
    // it.
    _terminal = &terminal;
    // Emits info in its stored order; an empty info gives an empty DeviceInfo root.
    routes.answer("GET", QStringLiteral("/ISAPI/System/deviceInfo"), [this](const SimRequest&) {
        QString content;
        for (const auto& [name, value] : info)
            content += element(name, value);
        return SimResponse::xml(document(QStringLiteral("DeviceInfo"), content));
    });

    routes.answer("GET", QStringLiteral("/ISAPI/System/time"), [this](const SimRequest&) {
        // A missing offset makes the clock read answer 404, which is what seeding utcOffset as
        // null produces.
        if (!utcOffsetMinutes)
            return SimResponse::htmlError(404);
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        // Shifts the current UTC time by the offset and formats it as a clock reading: 12:00:00
        // UTC with offset 60 is written 13:00:00+01:00. zuluTime swaps only the suffix; seeding
        // "Z" also sets the offset to 0, so the time then equals UTC.
        const QString local =
            utc.addSecs(*utcOffsetMinutes * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
            (zuluTime ? QStringLiteral("Z") : offsetText(*utcOffsetMinutes));
        return SimResponse::xml(document(
            QStringLiteral("Time"), element(QStringLiteral("timeMode"), QStringLiteral("manual")) +
                                        element(QStringLiteral("localTime"), local) +
                                        element(QStringLiteral("timeZone"),
                                                posixZone(*utcOffsetMinutes))));
    });

    routes.answer("GET", QStringLiteral("/ISAPI/System/status"), [this](const SimRequest&) {
        // Checked first, so the HTML page is sent with status 200 even when status is unset.
        if (statusAsHtmlPage) {
            SimResponse page = SimResponse::htmlError(404);
            page.status = 200;
            return page;
        }
        if (!status)
            return SimResponse::htmlError(404);
        // A key missing from the map leaves its element out, instead of sending it empty.
        auto value = [this](const char* name) {
            const auto found = status->find(QString::fromLatin1(name));
            return found == status->end() ? QString() : element(found->first, found->second);
        };
        // The element order is fixed here (uptime, then the CPU list, then the memory list),
        // whatever order the map holds.
        const QString content =
            value("deviceUpTime") + QStringLiteral("<CPUList>\n<CPU>\n") +
            element(QStringLiteral("cpuDescription"), QStringLiteral("ARM")) +
            value("cpuUtilization") +
            QStringLiteral("</CPU>\n</CPUList>\n<MemoryList>\n<Memory>\n") +
            element(QStringLiteral("memoryDescription"), QStringLiteral("DDR")) +
            value("memoryUsage") + value("memoryAvailable") +
            QStringLiteral("</Memory>\n</MemoryList>\n");
        return SimResponse::xml(document(QStringLiteral("DeviceStatus"), content));
    });

    // Each storage figure comes from its own read, answered in the shape real firmware uses.
    const auto figureRead = [this, &routes](QByteArray method, QString path, QString name,
                                            std::function<Json(qint64)> shape) {
        // The handler copies name and shape, because figureRead and its captured routes reference
        // only live during install; it calls _figure on every request, so counts follow the
        // stores.
        routes.answer(std::move(method), std::move(path),
                      [this, name, shape](const SimRequest&) {
                          const std::optional<qint64> figure = _figure(name);
                          return figure ? SimResponse::json(shape(*figure)) : notSupported();
                      });
    };
    figureRead("GET", QStringLiteral("/ISAPI/AccessControl/UserInfo/Count"),
               QStringLiteral("users"),
               [](qint64 n) { return Json{{"UserInfoCount", {{"userNumber", n}}}}; });
    // The employeeNo length range 1 to 32 is fixed; seeding changes only maxRecordNum.
    figureRead("GET", QStringLiteral("/ISAPI/AccessControl/UserInfo/capabilities"),
               QStringLiteral("usersMax"), [](qint64 n) {
                   return Json{{"UserInfo",
                                {{"maxRecordNum", n},
                                 {"employeeNo", {{"@min", 1}, {"@max", 32}}}}}};
               });
    figureRead("GET", QStringLiteral("/ISAPI/Intelligent/FDLib/Count"), QStringLiteral("faces"),
               [](qint64 n) {
                   // The face count sits in a status envelope with a single library entry "1"
                   // whose recordDataNumber is the figure.
                   return Json{{"requestURL", ""},
                               {"statusCode", 1},
                               {"statusString", "OK"},
                               {"subStatusCode", "ok"},
                               {"FDRecordDataInfo",
                                Json::array({{{"FDID", "1"},
                                              {"faceLibType", "blackFD"},
                                              {"name", ""},
                                              {"recordDataNumber", n}}})}};
               });
    // Flat, with the misspelling and the limit's name that real firmware uses.
    figureRead("GET", QStringLiteral("/ISAPI/Intelligent/FDLib/capabilities"),
               QStringLiteral("facesMax"), [](qint64 n) {
                   return Json{{"requestURL", ""},
                               {"FDNameMaxLen", 64},
                               {"isSuportFDSearch", true},
                               {"FDRecordDataMaxNum", n}};
               });
    figureRead("GET", QStringLiteral("/ISAPI/AccessControl/CardInfo/Count"),
               QStringLiteral("cards"),
               [](qint64 n) { return Json{{"CardInfoCount", {{"cardNumber", n}}}}; });
    figureRead("GET", QStringLiteral("/ISAPI/AccessControl/CardInfo/capabilities"),
               QStringLiteral("cardsMax"), [](qint64 n) {
                   // As with users, the cardNo range 1 to 20 is fixed and only maxRecordNum
                   // follows the figure.
                   return Json{{"CardInfo",
                                {{"cardNo", {{"@min", 1}, {"@max", 20}}}, {"maxRecordNum", n}}}};
               });
    figureRead("GET", QStringLiteral("/ISAPI/AccessControl/FingerPrint/Count"),
               QStringLiteral("fingerprints"),
               [](qint64 n) { return Json{{"FingerPrintCount", {{"fingerPrintNumber", n}}}}; });
    figureRead("GET", QStringLiteral("/ISAPI/AccessControl/FingerPrint/capabilities"),
               QStringLiteral("fingerprintsMax"), [](qint64 n) {
                   // The fingerNo range 1 to 10 is fixed; only maxFingerPrintNum follows the
                   // figure.
                   return Json{{"FingerPrint",
                                {{"fingerNo", {{"@min", 1}, {"@max", 10}}},
                                 {"maxFingerPrintNum", n}}}};
               });

    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/AcsEventTotalNum"),
                  [this](const SimRequest& request) {
                      const Json body = request.json();
                      // The condition object must be present but its contents are not read: the
                      // answer always counts every stored event.
                      if (!body.is_object() || !body.contains("AcsEventTotalNumCond"))
                          return SimResponse::jsonError(400, 6, QStringLiteral("Invalid Content"),
                                                        QStringLiteral("badJsonContent"),
                                                        QStringLiteral("AcsEventTotalNumCond"));
                      const std::optional<qint64> events = _figure(QStringLiteral("events"));
                      if (!events)
                          return notSupported();
                      // With eventTotalAsText, 1234 is sent as "1234" instead of the number 1234.
                      const Json total = eventTotalAsText ? Json(std::to_string(*events))
                                                          : Json(*events);
                      return SimResponse::json({{"AcsEventTotalNum", {{"totalNum", total}}}});
                  });

    // Only door 1 has a route; the body is searched as text, not parsed as XML.
    routes.answer("PUT", QStringLiteral("/ISAPI/AccessControl/RemoteControl/door/1"),
                  [this](const SimRequest& request) {
                      const QString body = QString::fromUtf8(request.body);
                      const qsizetype start = body.indexOf(QStringLiteral("<cmd>"));
                      const qsizetype end = body.indexOf(QStringLiteral("</cmd>"));
                      // Takes the text between the first "<cmd>" and the first "</cmd>", skipping
                      // the five characters of "<cmd>": for "<RemoteControlDoor><cmd>open</cmd>"
                      // start is 19 and end is 28, giving "open". A missing or misplaced tag
                      // yields an empty command, which is rejected below.
                      const QString cmd = start < 0 || end < start
                                              ? QString()
                                              : body.mid(start + 5, end - start - 5);
                      // The body must contain "<RemoteControlDoor" and the command must match one
                      // of the four names exactly, case included; rejected commands are not
                      // recorded.
                      if (!body.contains(QStringLiteral("<RemoteControlDoor")) ||
                          !QStringList{QStringLiteral("open"), QStringLiteral("close"),
                                       QStringLiteral("alwaysOpen"), QStringLiteral("alwaysClose")}
                               .contains(cmd))
                          return SimResponse::xmlStatus(400, 4, QStringLiteral("Invalid Operation"),
                                                        QStringLiteral("badXmlContent"));
                      doorCommands.push_back(cmd);
                      return SimResponse::xmlStatus(200, 1, QStringLiteral("OK"),
                                                    QStringLiteral("ok"));
                  });
}

// Each key is optional and an absent key keeps the current state, so seeds can be applied one
// after another.
void DeviceModule::seed(const nlohmann::ordered_json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"device\" must be an object");
    if (seed.contains("info")) {
        // Replaces every element, in the key order of the seed object, which ordered_json
        // preserves.
        info.clear();
        for (const auto& [name, value] : seed["info"].items())
            info.emplace_back(QString::fromStdString(name), text(value));
    }
    if (seed.contains("utcOffset")) {
        const Json& offset = seed["utcOffset"];
        // Cleared before the checks, so an invalid value throws with the clock already switched
        // off, and any value other than "Z" also clears zuluTime.
        utcOffsetMinutes.reset();
        zuluTime = offset == "Z";
        if (zuluTime)
            utcOffsetMinutes = 0;
        else if (offset.is_number_integer())
            utcOffsetMinutes = offset.get<int>();
        else if (!offset.is_null())
            throw std::invalid_argument("\"device.utcOffset\" must be minutes, \"Z\" or null");
    }
    if (seed.contains("status")) {
        // Null, and any value that is not an object, leaves status unset so the read answers 404;
        // an object replaces the whole map rather than merging with the defaults.
        status.reset();
        if (seed["status"].is_object()) {
            status.emplace();
            for (const auto& [name, value] : seed["status"].items())
                (*status)[QString::fromStdString(name)] = text(value);
        }
    }
    if (seed.contains("capacity")) {
        // Applied name by name: null removes the read, an integer fixes it, and -1 is `counted`
        // again, so it restores live counting. A bad value throws after earlier names have already
        // been applied.
        for (const auto& [name, value] : seed["capacity"].items()) {
            if (value.is_null())
                figures.erase(QString::fromStdString(name));
            else if (value.is_number_integer())
                figures[QString::fromStdString(name)] = value.get<qint64>();
            else
                throw std::invalid_argument("\"device.capacity\" values must be integers or null");
        }
    }
    // Keeps the current setting when the key is absent; a value that is not a boolean makes
    // nlohmann's value() throw a type error.
    eventTotalAsText = seed.value("eventTotalAsText", eventTotalAsText);
}

QString DeviceModule::seedHelp() const
{
    // Help text describing the keys seed accepts; seed never reads it.
    return QStringLiteral(
        "  \"device\": {\n"
        "    \"info\": {\"model\": \"...\", \"serialNumber\": \"...\", ...},  deviceInfo elements\n"
        "        in order (replaces them all; leave one out to leave it out of the answer)\n"
        "    \"utcOffset\": 120 | \"Z\" | null,    clock offset in minutes; null: no System/time\n"
        "    \"status\": {\"cpuUtilization\": \"41.2\", \"memoryUsage\": \"120\",\n"
        "               \"memoryAvailable\": \"391\", \"deviceUpTime\": \"86400\"} | null\n"
        "    \"capacity\": {\"users\": 12, \"usersMax\": 3000, \"faces\", \"facesMax\",\n"
        "                 \"cards\", \"cardsMax\", \"fingerprints\", \"fingerprintsMax\",\n"
        "                 \"events\": 1234},\n"
        "        fixes a figure (the counts otherwise follow what the terminal holds);\n"
        "        null switches a read off (the terminal answers notSupport)\n"
        "    \"eventTotalAsText\": false\n"
        "  }\n");
}
