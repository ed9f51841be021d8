#include "app/isapi/person_record.h"

#include "app/isapi/json_read.h"

std::optional<QDateTime> parseDeviceTime(const QString& value)
{
    // Terminals append their own offset (or none at all); the wall-clock part is what the
    // operator sees on the terminal, so the offset is deliberately ignored.
    if (value.size() < 19)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(value.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!time.isValid())
        return std::nullopt;
    time.setTimeSpec(Qt::LocalTime);
    return time;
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
