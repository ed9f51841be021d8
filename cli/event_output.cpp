/*
 * Turns access events into the lines and JSON records that `events` prints, and words the note
 * about events a read left out. Both forms take their time from timeText, so text and JSON show
 * the same local wall-clock time. eventJson builds one record; the list writers stream those
 * records one by one into `out` rather than building the whole array first. leftOutNote reads the
 * result's fault, truncated flag and total to choose one sentence.
 */
#include "cli/event_output.h"

#include "app/json.h"

namespace {

QString timeText(const QDateTime& time)
{
    // The time is converted to local time before formatting, and the format has no zone or offset,
    // so the text is the operator's wall-clock reading.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

Json eventJson(const AccessEvent& e)
{
    // `serialNo` becomes JSON null when the event has none, and `method` is the lower-cased label
    // of the event's method.
    return {{"employeeNo", sstr(e.employeeNo)},
            {"name", sstr(e.name)},
            {"time", sstr(timeText(e.time))},
            {"major", e.major},
            {"minor", e.minor},
            {"serialNo", e.serialNo ? Json(*e.serialNo) : Json(nullptr)},
            {"method", sstr(methodLabel(e.method()).toLower())},
            {"failure", e.isFailure()},
            {"label", sstr(e.label())}};
}

} // namespace

void writeEventText(QTextStream& out, const AccessEvent& event)
{
    out << timeText(event.time) << "  " << event.employeeNo.leftJustified(10) << ' '
        << event.name.leftJustified(24) << ' ' << event.label() << '\n';
}

QString eventJsonText(const AccessEvent& event)
{
    return QString::fromStdString(eventJson(event).dump());
}

void writeEventsText(QTextStream& out, const EventResult& result)
{
    for (const AccessEvent& e : result.events)
        writeEventText(out, e);
}

void writeEventsJson(QTextStream& out, const EventResult& result)
{
    // One record per line inside the document.
    out << "{\n  \"events\": [";
    // The first record gets only a line break and indent and every later one a leading comma, so
    // no trailing comma is ever written: two events give "[\n    {…},\n    {…}\n  ]".
    const char* separator = "\n    ";
    for (const AccessEvent& e : result.events) {
        out << separator << eventJsonText(e);
        separator = ",\n    ";
    }
    // With no events the array closes on its own line as "[]"; otherwise the closing bracket gets
    // its own indented line.
    out << (result.events.empty() ? "]" : "\n  ]") << ",\n  \"truncated\": "
        << (result.truncated ? "true" : "false") << "\n}" << Qt::endl;
}

QString leftOutNote(const EventResult& result, const QString& scope)
{
    const QString read = QString::number(result.events.size());
    // A paging fault takes precedence: its sentence is returned even when `truncated` is false.
    switch (result.fault) {
    case PagingFault::repeated:
        return QStringLiteral("The terminal kept saying more %1 would come but repeated what it "
                              "had sent; only %2 could be read, and the range may hold more.")
            .arg(scope, read);
    case PagingFault::pastTotal:
        return QStringLiteral("The terminal kept sending %1 past the total it reported; the read "
                              "stopped after %2, which may not be the newest.")
            .arg(scope, read);
    case PagingFault::none: break;
    }
    if (!result.truncated)
        return {};
    // With a reported total, e.g. 1000 read of 2500, the note says "Only the newest 1000 of 2500
    // events were read".
    if (result.total)
        return QStringLiteral("Only the newest %1 of %2 %3 were read; the older ones were left out.")
            .arg(read, QString::number(*result.total), scope);
    return QStringLiteral("Only the newest %1 %2 were read; the older ones were left out.")
        .arg(read, scope);
}
