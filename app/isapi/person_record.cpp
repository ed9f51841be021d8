#include "app/isapi/person_record.h"

#include "app/isapi/json_read.h"
#include "app/local_time.h"

#include <QLocale>

#include <string_view>

namespace {

char16_t code(QChar c) { return c.unicode(); }
char16_t code(char c) { return char16_t(static_cast<unsigned char>(c)); }

// The digits at `at`, or -1 when any of them is not a digit.
template <typename Text>
int digits(const Text& text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = code(text[i]);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The UTC offset in seconds written after the time ("Z", "+08:00", "-0300", after optional
// fractions of a second), or none.
template <typename Text>
std::optional<int> offsetAfter(const Text& value, qsizetype at, qsizetype size)
{
    if (at < size && code(value[at]) == u'.') {
        for (++at; at < size && digits(value, int(at), 1) >= 0; ++at) {
        }
    }
    if (at < size && code(value[at]) == u'Z')
        return 0;
    if (at + 3 > size || (code(value[at]) != u'+' && code(value[at]) != u'-'))
        return std::nullopt;
    const int hours = digits(value, int(at) + 1, 2);
    qsizetype minutesAt = at + 3;
    if (minutesAt < size && code(value[minutesAt]) == u':')
        ++minutesAt;
    const int minutes = minutesAt + 2 <= size ? digits(value, int(minutesAt), 2) : 0;
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59)
        return std::nullopt;
    const int seconds = (hours * 60 + minutes) * 60;
    return code(value[at]) == u'-' ? -seconds : seconds;
}

template <typename Text>
std::optional<QDateTime> parseTime(const Text& value, qsizetype size)
{
    // Terminals append their own offset (or none at all); the wall-clock part is what the
    // operator sees on the terminal, so the offset is deliberately ignored. Read by position:
    // a full terminal holds tens of thousands of these, and a format-string parse is slow.
    if (size < 19 || code(value[4]) != u'-' || code(value[7]) != u'-' ||
        code(value[10]) != u'T' || code(value[13]) != u':' || code(value[16]) != u':')
        return std::nullopt;
    const QDate date(digits(value, 0, 4), digits(value, 5, 2), digits(value, 8, 2));
    const QTime time(digits(value, 11, 2), digits(value, 14, 2), digits(value, 17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime local(date, time);
    if (local.isValid())
        return local;
    // The clock of this computer skipped that time (a terminal whose clock changed later, or not
    // at all). Its own offset tells which moment it meant; without one, the end of the gap.
    if (const auto offset = offsetAfter(value, 19, size))
        return QDateTime(date, time, Qt::OffsetFromUTC, *offset).toLocalTime();
    return localDateTime(date, time);
}

} // namespace

std::optional<QDateTime> parseDeviceTime(const QString& value)
{
    return parseTime(value, value.size());
}

QString deviceTimeText(const QDateTime& time)
{
    // A time made from a date and a clock reading that this computer's clock skips is invalid
    // and would print as an empty text; the terminal gets the first moment after the gap.
    const QDateTime valid = time.isValid() ? time : localDateTime(time.date(), time.time());
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(valid, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

std::optional<QDateTime> parseDeviceTime(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    // The first 19 characters decide, and they are ASCII in every valid time, so the UTF-8
    // text is read as it is.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        return parseTime(std::string_view(text), qsizetype(text.size()));
    }
    return parseDeviceTime(jsonText(value));
}

PersonRecord PersonRecord::fromJson(const Json& userInfo)
{
    PersonReader reader;
    forEachField(userInfo, [&](std::string_view key, const Json& value) { reader.take(key, value); });
    return reader.record;
}

void PersonReader::take(std::string_view key, const Json& value)
{
    if (key == "employeeNo")
        record.employeeNo = jsonText(value);
    else if (key == "name")
        record.name = jsonText(value);
    else if (key == "userType")
        record.userType = jsonText(value);
    else if (key == "gender")
        record.gender = jsonText(value);
    else if (key == "Valid.beginTime")
        record.beginTime = parseDeviceTime(value);
    else if (key == "Valid.endTime")
        record.endTime = parseDeviceTime(value);
    else if (key == "numOfFace")
        record.numOfFace = jsonInt(value).value_or(0);
    else if (key == "numOfFP")
        record.numOfFP = jsonInt(value).value_or(0);
    else if (key == "localUIRight")
        record.localUIRight = value.is_boolean() && value.get<bool>();
    else if (key == "faceURL" && !value.is_null())
        record.faceURL = jsonText(value);
}

AccessStatus PersonRecord::status(const QDateTime& now) const
{
    if (userType == QLatin1String("blackList"))
        return AccessStatus::blocked;
    if (beginTime && *beginTime > now)
        return AccessStatus::notYetValid;
    if (endTime && *endTime < now)
        return AccessStatus::expired;
    return AccessStatus::active;
}

QString accessStatusName(AccessStatus status)
{
    switch (status) {
    case AccessStatus::active: return QStringLiteral("active");
    case AccessStatus::notYetValid: return QStringLiteral("notYetValid");
    case AccessStatus::expired: return QStringLiteral("expired");
    case AccessStatus::blocked: break;
    }
    return QStringLiteral("blocked");
}
