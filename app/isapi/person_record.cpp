#include "app/isapi/person_record.h"

#include "app/isapi/json_read.h"

namespace {

// The digits at `at`, or -1 when any of them is not a digit.
int digits(const QString& text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::optional<QDateTime> parseDeviceTime(const QString& value)
{
    // Terminals append their own offset (or none at all); the wall-clock part is what the
    // operator sees on the terminal, so the offset is deliberately ignored. Read by position:
    // a full terminal holds tens of thousands of these, and a format-string parse is slow.
    if (value.size() < 19 || value[4] != u'-' || value[7] != u'-' || value[10] != u'T' ||
        value[13] != u':' || value[16] != u':')
        return std::nullopt;
    const QDate date(digits(value, 0, 4), digits(value, 5, 2), digits(value, 8, 2));
    const QTime time(digits(value, 11, 2), digits(value, 14, 2), digits(value, 17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

std::optional<QDateTime> parseDeviceTime(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return parseDeviceTime(jsonText(value));
}

PersonRecord PersonRecord::fromJson(const Json& userInfo)
{
    PersonRecord person;
    if (!userInfo.is_object())
        return person;
    person.employeeNo = jsonText(userInfo, "employeeNo");
    person.name = jsonText(userInfo, "name");
    if (userInfo.contains("userType"))
        person.userType = jsonText(userInfo, "userType");
    if (userInfo.contains("gender"))
        person.gender = jsonText(userInfo, "gender");
    if (auto valid = userInfo.find("Valid"); valid != userInfo.end() && valid->is_object()) {
        if (valid->contains("beginTime"))
            person.beginTime = parseDeviceTime((*valid)["beginTime"]);
        if (valid->contains("endTime"))
            person.endTime = parseDeviceTime((*valid)["endTime"]);
    }
    person.numOfFace = jsonInt(userInfo, "numOfFace").value_or(0);
    person.numOfFP = jsonInt(userInfo, "numOfFP").value_or(0);
    if (auto right = userInfo.find("localUIRight"); right != userInfo.end())
        person.localUIRight = right->is_boolean() && right->get<bool>();
    if (userInfo.contains("faceURL") && !userInfo["faceURL"].is_null())
        person.faceURL = jsonText(userInfo, "faceURL");
    return person;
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
