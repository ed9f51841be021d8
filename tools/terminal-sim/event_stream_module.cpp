/*
 * Serves the terminal's alert stream: each accepted GET opens a multipart stream, and every event
 * the events module adds is then written to all open streams as a JSON or XML part, optionally
 * followed by a picture part. A timer adds heartbeat parts on its own schedule. Streams are kept
 * in _streams until a send to them fails or cutAll closes them. seed changes the part format,
 * pictures, cutAfter, the refusal code and the heartbeat period; cutAfter applies only to streams
 * opened after the change.
 */
#include "tools/terminal-sim/event_stream_module.h"

#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/sim_routes.h"
#include "tools/terminal-sim/sim_stream.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QDateTime>

using Json = nlohmann::ordered_json;

namespace {

// Converts to a fixed offset so the ISO text carries the numeric offset of the local clock.
QByteArray now()
{
    const QDateTime local = QDateTime::currentDateTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate).toUtf8();
}

QByteArray xmlText(const std::string& text)
{
    // The ampersand is replaced first so the entities added by the later replacements are not
    // escaped again; quotes are left as they are because the text only goes into elements.
    return QByteArray::fromStdString(text)
        .replace('&', "&amp;")
        .replace('<', "&lt;")
        .replace('>', "&gt;");
}

QByteArray jsonPart(const SimEvent& event)
{
    Json inner = {{"majorEventType", event.major}, {"subEventType", event.minor}};
    // Events without an employee number, such as door events, carry neither name nor
    // employeeNoString.
    if (!event.employeeNo.empty()) {
        inner["name"] = event.name;
        inner["employeeNoString"] = event.employeeNo;
    }
    inner["serialNo"] = event.serialNo;
    inner["currentVerifyMode"] = "cardOrFaceOrFp";
    const Json part = {{"dateTime", event.time},
                       {"activePostCount", 1},
                       {"eventType", "AccessControllerEvent"},
                       {"eventState", "active"},
                       {"eventDescription", "Access Controller Event"},
                       {"AccessControllerEvent", inner}};
    // Indented with four spaces.
    return QByteArray::fromStdString(part.dump(4));
}

QByteArray xmlPart(const SimEvent& event)
{
    QByteArray inner = "<majorEventType>" + QByteArray::number(event.major) +
                       "</majorEventType>\n<subEventType>" + QByteArray::number(event.minor) +
                       "</subEventType>\n";
    // Same fields as the JSON part, except that the XML form carries no currentVerifyMode.
    if (!event.employeeNo.empty())
        inner += "<name>" + xmlText(event.name) + "</name>\n<employeeNoString>" +
                 xmlText(event.employeeNo) + "</employeeNoString>\n";
    inner += "<serialNo>" + QByteArray::number(event.serialNo) + "</serialNo>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<EventNotificationAlert version=\"2.0\" xmlns=\"http://www.isapi.org/ver20/XMLSchema\">\n"
           "<dateTime>" + QByteArray::fromStdString(event.time) + "</dateTime>\n"
           "<activePostCount>1</activePostCount>\n<eventType>AccessControllerEvent</eventType>\n"
           "<eventState>active</eventState>\n"
           "<eventDescription>Access Controller Event</eventDescription>\n"
           "<AccessControllerEvent>\n" + inner + "</AccessControllerEvent>\n"
           "</EventNotificationAlert>\n";
}

// A small picture, as terminals attach the face they saw.
QByteArray picture()
{
    // 2054 bytes in all: a four-byte head, 2048 filler bytes and a two-byte tail, sent as
    // image/jpeg.
    return QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(2048, '\x5a') + QByteArray("\xff\xd9", 2);
}

} // namespace

void EventStreamModule::install(SimRoutes& routes, TerminalSimulator& terminal)
{
    // Replaces any callback set on the events module before, so this module is its only listener.
    terminal.module<EventsModule>().added = [this](const SimEvent& event) { _publish(event); };
    _heartbeatTimer.callOnTimeout([this] { _heartbeat(); });
    // Ten seconds unless seed sets heartbeatSeconds.
    setHeartbeat(std::chrono::seconds(10));

    routes.add("GET", QStringLiteral("/ISAPI/Event/notification/alertStream"),
               [this](const SimRequest&, SimReply reply) {
                   // 403 gets an XML status body; any other nonzero refusal is sent as an HTML
                   // error with that code; 0 opens a stream.
                   if (refusal == 403) {
                       reply.send(SimResponse::xmlStatus(403, 4, QStringLiteral("Invalid Operation"),
                                                         QStringLiteral("notSupport")));
                       return;
                   }
                   if (refusal != 0) {
                       reply.send(SimResponse::htmlError(refusal));
                       return;
                   }
                   SimResponse response;
                   response.contentType =
                       "multipart/mixed; boundary=" + QByteArray(SimStream::boundary);
                   response.stream = std::make_shared<SimStream>(cutAfter);
                   // Kept so that later events and heartbeats reach it.
                   _streams.push_back(response.stream);
                   reply.send(std::move(response));
               });
}

void EventStreamModule::setHeartbeat(std::chrono::milliseconds every)
{
    // Restarts the timer with the new period; zero seconds makes it fire whenever the event loop
    // is idle.
    _heartbeatTimer.start(every);
}

int EventStreamModule::openStreams() const
{
    // Closed streams stay in the list until a send to them fails or cutAll runs, so they are
    // filtered out here.
    return int(std::count_if(_streams.begin(), _streams.end(),
                             [](const auto& stream) { return stream->open(); }));
}

void EventStreamModule::cutAll()
{
    // The list is emptied before the streams are closed.
    for (const auto& stream : std::exchange(_streams, {}))
        stream->close();
}

void EventStreamModule::_send(const QByteArray& contentType, const QByteArray& body)
{
    // A stream whose send returns false is dropped from the list.
    std::erase_if(_streams, [&](const auto& stream) { return !stream->send(contentType, body); });
}

void EventStreamModule::_publish(const SimEvent& event)
{
    // Seeding a hundred thousand events writes no parts nobody reads.
    if (_streams.empty())
        return;
    if (form == Form::xml)
        _send("application/xml; charset=\"UTF-8\"", xmlPart(event));
    else
        _send("application/json; charset=\"UTF-8\"", jsonPart(event));
    // The picture goes right after its event part, to the same streams.
    if (pictures)
        _send("image/jpeg", picture());
}

void EventStreamModule::_heartbeat()
{
    // The XML heartbeat is an inactive videoloss alert with activePostCount 0; with no open
    // streams the send does nothing.
    if (form == Form::xml)
        _send("application/xml; charset=\"UTF-8\"",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<EventNotificationAlert version=\"2.0\" xmlns=\"http://www.isapi.org/ver20/XMLSchema\">\n"
              "<dateTime>" + now() + "</dateTime>\n<activePostCount>0</activePostCount>\n"
              "<eventType>videoloss</eventType>\n<eventState>inactive</eventState>\n"
              "<eventDescription>videoloss alarm</eventDescription>\n</EventNotificationAlert>\n");
    else
        _send("application/json; charset=\"UTF-8\"",
              QByteArray::fromStdString(Json{{"dateTime", now().toStdString()},
                                             {"eventType", "heartBeat"},
                                             {"eventState", "active"}}
                                            .dump(4)));
}

void EventStreamModule::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"eventStream\" must be an object");
    if (seed.contains("form"))
        form = seed["form"] == "xml" ? Form::xml : Form::json;
    pictures = seed.value("pictures", pictures);
    cutAfter = seed.value("cutAfter", cutAfter);
    refusal = seed.value("refusal", refusal);
    if (seed.contains("heartbeatSeconds"))
        setHeartbeat(std::chrono::seconds(seed["heartbeatSeconds"].get<int>()));
}

QString EventStreamModule::seedHelp() const
{
    return QStringLiteral(
        "  \"eventStream\": {\"form\": \"json\" | \"xml\", \"pictures\": false, \"cutAfter\": 0,\n"
        "                  \"refusal\": 0 | 404 | 403, \"heartbeatSeconds\": 10}\n");
}
