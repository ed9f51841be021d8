/*
 * Turns one part of the event stream into an access event, or none. streamedEvent chooses XML or
 * JSON from the part's content type, or from its first non-blank character when the type names
 * neither. Both readers feed each field to the same AccessEventReader the event search uses,
 * renaming stream field names through searchName first. Only a part whose eventType is
 * AccessControllerEvent gives a record.
 */
#include "app/isapi/streamed_event.h"

#include <QXmlStreamReader>

#include <string>
#include <string_view>

namespace {

constexpr char accessEventType[] = "AccessControllerEvent";

// The stream names some fields otherwise than the event search does.
std::string_view searchName(std::string_view key)
{
    if (key == "dateTime")
        return "time";
    if (key == "majorEventType")
        return "major";
    if (key == "subEventType")
        return "minor";
    return key;
}

// XML carries every value as text; the numbers among them are read as numbers.
Json xmlValue(const QString& text)
{
    bool number = false;
    // Whole numbers such as "0042" become the number 42; anything else, "1.5" included, stays
    // text.
    const qint64 n = text.toLongLong(&number);
    return number ? Json(n) : Json(text.toStdString());
}

std::optional<AccessEvent> fromJson(const QByteArray& body)
{
    // Parsing without exceptions turns bad JSON into a discarded value, which is not an object and
    // so gives none.
    const Json part = Json::parse(body.begin(), body.end(), nullptr, false);
    if (!part.is_object() || part.value("eventType", std::string()) != accessEventType)
        return std::nullopt;
    AccessEventReader reader;
    // The event time sits on the outer object; every other field comes from the inner
    // AccessControllerEvent object.
    if (const auto time = part.find("dateTime"); time != part.end())
        reader.take("time", *time);
    const auto inner = part.find(accessEventType);
    if (inner == part.end() || !inner->is_object())
        return std::nullopt;
    for (const auto& [key, value] : inner->items())
        reader.take(searchName(key), value);
    return reader.record;
}

std::optional<AccessEvent> fromXml(const QByteArray& body)
{
    // The root's own fields, and those of the AccessControllerEvent element inside it.
    QXmlStreamReader xml(body);
    AccessEventReader reader;
    bool accessEvent = false;
    int depth = 0;
    bool inEvent = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QString name = xml.name().toString();
            // The root is depth 1, its children depth 2, and the children of AccessControllerEvent
            // depth 3.
            if (depth == 2 && name == QLatin1String(accessEventType)) {
                inEvent = true;
                break;
            }
            if (depth == 2 || (depth == 3 && inEvent)) {
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                // readElementText also consumes the end tag, so the EndElement case never sees it
                // and depth is lowered here.
                --depth;
                if (name == u"eventType")
                    accessEvent = text == QLatin1String(accessEventType);
                else
                    reader.take(searchName(name.toStdString()), xmlValue(text.trimmed()));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Other depth-2 elements are consumed whole above, so an end seen at depth 2 closes
            // AccessControllerEvent.
            if (depth == 2)
                inEvent = false;
            --depth;
            break;
        default: break;
        }
    }
    // A heartbeat or another kind of event has no matching eventType and gives none, as does
    // broken XML.
    if (xml.hasError() || !accessEvent)
        return std::nullopt;
    return reader.record;
}

} // namespace

std::optional<AccessEvent> streamedEvent(const MultipartReader::Part& part)
{
    // An oversized part is refused without looking at its body.
    if (part.oversized)
        return std::nullopt;
    const QByteArray type = part.contentType.toLower();
    if (type.contains("xml"))
        return fromXml(part.body);
    if (type.contains("json"))
        return fromJson(part.body);
    // Firmware that names no type: the body tells.
    const QByteArray start = part.body.trimmed().left(1);
    if (start == "<")
        return fromXml(part.body);
    if (start == "{")
        return fromJson(part.body);
    return std::nullopt;
}
