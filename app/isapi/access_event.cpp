/*
 * Reads access events from the terminal's JSON and classifies them by their major and minor codes
 * into a method and an accepted-or-rejected result. fromJson feeds each field to an
 * AccessEventReader, whose flag lets employeeNoString win over employeeNo whatever order the keys
 * arrive in. SeenEvents filters events that were already seen, and label() combines method() and
 * isFailure().
 */
#include "app/isapi/access_event.h"

#include "app/isapi/json_read.h"
#include "app/isapi/person_record.h"

QString methodLabel(AccessMethod method)
{
    switch (method) {
    case AccessMethod::face: return QStringLiteral("Face");
    case AccessMethod::card: return QStringLiteral("Card");
    case AccessMethod::fingerprint: return QStringLiteral("Fingerprint");
    case AccessMethod::other: break;
    }
    return QStringLiteral("Event");
}

AccessEvent AccessEvent::fromJson(const Json& entry)
{
    AccessEventReader reader;
    forEachField(entry, [&](std::string_view key, const Json& value) { reader.take(key, value); });
    return reader.record;
}

void AccessEventReader::take(std::string_view key, const Json& value)
{
    // If employeeNo came first, this overwrites it; once the flag is set, a later employeeNo is
    // ignored.
    if (key == "employeeNoString") {
        record.employeeNo = jsonText(value);
        namedByString = true;
    } else if (key == "employeeNo" && !namedByString) {
        record.employeeNo = jsonText(value);
    } else if (key == "name") {
        record.name = jsonText(value);
    } else if (key == "time") {
        // A time that cannot be parsed leaves the record's time unchanged.
        if (const auto time = parseDeviceTime(value))
            record.time = *time;
    } else if (key == "major") {
        record.major = jsonInt(value).value_or(0);
    } else if (key == "minor") {
        record.minor = jsonInt(value).value_or(0);
    } else if (key == "serialNo") {
        record.serialNo = jsonNumber(value);
    }
}

bool SeenEvents::fresh(const AccessEvent& event)
{
    // insert().second is true only the first time a key is added; events with a serial number are
    // keyed by it alone, and the rest by a hash of their fields.
    if (event.serialNo)
        return _serials.insert(*event.serialNo).second;
    return _contents
        .insert(qHashMulti(0, event.employeeNo, event.name, event.time, event.major, event.minor))
        .second;
}

void SeenEvents::clear()
{
    _serials.clear();
    _contents.clear();
}

AccessMethod AccessEvent::method() const
{
    // Only major 5 is classified; for example, major 5 with minor 76 is a face event.
    if (major != 5)
        return AccessMethod::other;
    if (minor >= 75 && minor <= 86)
        return AccessMethod::face;
    if (minor >= 38 && minor <= 46)
        return AccessMethod::fingerprint;
    if (minor >= 1 && minor <= 10)
        return AccessMethod::card;
    return AccessMethod::other;
}

bool AccessEvent::isFailure() const
{
    switch (method()) {
    // Face minor 75 and odd values above it count as accepted, and even values from 76 up as
    // rejected: 76 is rejected and 77 is accepted.
    case AccessMethod::face: return minor >= 76 && minor % 2 == 0;
    // Card minors 1 and 2 are accepted, and 3 to 10 are rejected.
    case AccessMethod::card: return minor >= 3;
    case AccessMethod::fingerprint:
        return minor == 39 || minor == 41 || minor == 43 || minor == 45 || minor == 46;
    case AccessMethod::other: break;
    }
    return false;
}

QString AccessEvent::label() const
{
    const AccessMethod m = method();
    // An unclassified event shows its raw codes, for example "Event 3/112".
    if (m == AccessMethod::other)
        return QStringLiteral("Event %1/%2").arg(major).arg(minor);
    return methodLabel(m) + (isFailure() ? QStringLiteral(" rejected") : QStringLiteral(" accepted"));
}
