/*
 * Builds the JSON bodies a restore sends to a terminal for a backed-up person, card and
 * fingerprint template, starting from the record the backup kept and then overriding or filling in
 * the fields the restore depends on. When the terminal refuses a person, narrowableField picks the
 * field its message names, and narrow removes that field or drops the highest door from the door
 * rights and schedules. narrowingText then compares the UserInfo from before and after narrow to
 * describe the change for the operator. Door numbers pass through doorsOf, which sorts them and
 * drops duplicates, so narrowing always removes the largest.
 */
#include "app/backup/restored_records.h"

#include "app/isapi/json_read.h"

#include <algorithm>
#include <set>

namespace {

// Fields a terminal reports with each person but takes from no client.
bool readOnly(const std::string& key) {
    return key.starts_with("numOf") || key == "faceURL";
}

// Fields restore never writes without: the person is refused instead.
bool essential(const std::string& key) {
    // narrowableField never picks these, so a refusal that names one of them cannot be answered by
    // dropping it.
    static const std::set<std::string> keys{"employeeNo", "name",  "userType",
                                            "gender",     "Valid", "localUIRight"};
    return keys.contains(key);
}

// Both fields hold door numbers and are narrowed together, one door at a time, rather than
// dropped.
bool doorField(const std::string& key) {
    return key == "doorRight" || key == "RightPlan";
}

// The doors the person's door right and schedule name, in order, each once.
std::vector<int> doorsOf(const Json& userInfo) {
    // A set keeps the doors sorted and once each: doorRight "3, 1,x" with a plan for door 1 gives
    // 1,3, and parts that are not whole numbers are skipped.
    std::set<int> doors;
    for (const QString& part : jsonText(userInfo, "doorRight").split(QLatin1Char(','))) {
        bool ok = false;
        const int door = part.trimmed().toInt(&ok);
        if (ok)
            doors.insert(door);
    }
    for (const Json* plan : searchEntries(userInfo, "RightPlan"))
        if (const std::optional<int> door = jsonInt(*plan, "doorNo"))
            doors.insert(*door);
    return {doors.begin(), doors.end()};
}

// Joins with commas and no spaces, the form doorRight is written in, so {1,3} gives "1,3".
QString doorList(const std::vector<int>& doors) {
    QStringList parts;
    for (const int door : doors)
        parts << QString::number(door);
    return parts.join(QLatin1Char(','));
}

} // namespace

Json restoredUser(const BackupEntry& entry, const QDateTime& now) {
    // Starts from the backup's own record so every field it kept goes back; a record that is not
    // an object starts empty.
    Json info = entry.record.is_object() ? entry.record : Json::object();
    // erase returns the next iterator, so the loop only advances by hand when nothing is erased.
    for (auto it = info.begin(); it != info.end();)
        it = readOnly(it.key()) ? info.erase(it) : std::next(it);
    const PersonRecord& user = entry.user;
    // The fields the app parsed into entry.user win over the same fields of the raw record.
    info["employeeNo"] = sstr(user.employeeNo);
    info["name"] = sstr(user.name);
    info["userType"] = sstr(user.userType);
    info["gender"] = sstr(user.gender);
    info["localUIRight"] = user.localUIRight;
    // A Valid object the record kept is copied with its other settings; enable and timeType are
    // filled in only when missing, while beginTime and endTime are always rewritten from
    // entry.user or the defaults below.
    Json valid = jsonMember(info, "Valid").is_object() ? info["Valid"] : Json::object();
    if (!valid.contains("enable"))
        valid["enable"] = true;
    // Without stored times, validity runs from midnight today to 23:59:59 on the same date ten
    // years on.
    const QDateTime begin = user.beginTime.value_or(QDateTime(now.date(), QTime(0, 0)));
    const QDateTime end =
        user.endTime.value_or(QDateTime(now.date().addYears(10), QTime(23, 59, 59)));
    valid["beginTime"] = sstr(deviceTimeText(begin));
    valid["endTime"] = sstr(deviceTimeText(end));
    if (!valid.contains("timeType"))
        valid["timeType"] = "local";
    info["Valid"] = std::move(valid);
    if (!info.contains("doorRight"))
        info["doorRight"] = "1";
    if (!info.contains("RightPlan"))
        info["RightPlan"] = Json::array({{{"doorNo", 1}, {"planTemplateNo", "1"}}});
    return info;
}

Json restoredCard(const QString& employeeNo, const QString& cardNo, const Json& record) {
    Json card = Json::object();
    // An empty field is one the terminal lists for every card and leaves unset.
    if (record.is_object())
        for (const auto& [key, value] : record.items())
            if (!value.is_null() &&
                !(value.is_string() && value.get_ref<const std::string&>().empty()))
                card[key] = value;
    // Set after the copy so the caller's numbers win over any in the record; cardType is filled in
    // only when the record lacked it or left it empty.
    card["employeeNo"] = sstr(employeeNo);
    card["cardNo"] = sstr(cardNo);
    if (!card.contains("cardType"))
        card["cardType"] = "normalCard";
    return card;
}

int fingerOf(const Json& record) {
    return jsonInt(record, "fingerPrintID").value_or(1);
}

Json restoredFingerprint(const QString& employeeNo, const Json& record) {
    const QString type = jsonText(record, "fingerType");
    // enableCardReader is an array holding one reader, 1 when the record names none; fingerType
    // falls back to normalFP when missing or empty.
    Json finger = {{"employeeNo", sstr(employeeNo)},
                   {"enableCardReader", {jsonInt(record, "cardReaderNo").value_or(1)}},
                   {"fingerPrintID", fingerOf(record)},
                   {"fingerType", type.isEmpty() ? std::string("normalFP") : sstr(type)},
                   {"fingerData", sstr(jsonText(record, "fingerData"))}};
    // leaderFP is copied only when the record holds a non-null one.
    if (const Json& leader = jsonMember(record, "leaderFP"); !leader.is_null())
        finger["leaderFP"] = leader;
    return finger;
}

std::optional<std::string> narrowableField(const Json& userInfo, const QString& refusal) {
    // The terminal's errorMsg names the field; the longest name it holds is the one meant.
    std::optional<std::string> named;
    // A shorter key whose name is part of a longer one also matches the text, so the longest match
    // wins; among equal lengths the first in iteration order stays, as the comparison is strict.
    // Essential keys are never chosen.
    for (const auto& [key, value] : userInfo.items())
        if (!essential(key) && refusal.contains(QString::fromStdString(key)) &&
            (!named || key.size() > named->size()))
            named = key;
    return named;
}

bool narrow(Json& userInfo, const std::string& field) {
    // Any other field is erased; the result is false when the object did not hold it, so the
    // caller can tell nothing changed.
    if (!doorField(field))
        return userInfo.erase(field) > 0;
    std::vector<int> doors = doorsOf(userInfo);
    if (doors.empty())
        return false;
    // The doors are sorted, so this drops the highest: doorRight "1,2" with plans for doors 1 and
    // 2 becomes "1" with only the plan for door 1. Once the last door goes, doorRight is empty and
    // RightPlan an empty array, and the next call returns false.
    doors.pop_back();
    userInfo["doorRight"] = sstr(doorList(doors));
    Json plans = Json::array();
    // A plan without doorNo is matched as door 0, so it is dropped unless door 0 remains.
    for (const Json* plan : searchEntries(userInfo, "RightPlan"))
        if (std::find(doors.begin(), doors.end(), jsonInt(*plan, "doorNo").value_or(0)) !=
            doors.end())
            plans.push_back(*plan);
    userInfo["RightPlan"] = std::move(plans);
    return true;
}

QString narrowingText(const Json& before, const Json& after, const std::string& field) {
    const QString name = QString::fromStdString(field);
    // The value is shown as JSON, so a text keeps its quotes, as in belongGroup "2".
    if (!doorField(field))
        return name + QLatin1Char(' ') +
               QString::fromStdString(jsonMember(before, field.c_str()).dump()) +
               QStringLiteral(" refused, written without it");
    // Doors are read from both objects, so the text lists what was asked and what remains after
    // narrow.
    const std::vector<int> kept = doorsOf(after);
    const std::vector<int> asked = doorsOf(before);
    // A QString, not the string builder: the builder would keep references to temporaries.
    const auto doors = [](const std::vector<int>& list) -> QString {
        const QString word = list.size() == 1 ? QStringLiteral("door ") : QStringLiteral("doors ");
        return word + doorList(list);
    };
    return name + QStringLiteral(" for ") + doors(asked) +
           QStringLiteral(" refused, written for ") +
           (kept.empty() ? QStringLiteral("no door") : doors(kept));
}
