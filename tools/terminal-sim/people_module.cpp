/*
 * Simulates the people (UserInfo) store of an access-control terminal. It answers the search, add,
 * modify and delete routes that install registers, and loads people from a seed. People are JSON
 * records in `users`, alongside `_texts` holding each record printed at indent 4 and `_positions`
 * mapping employee numbers to indices. `_sync` rebuilds both of these when the list's length has
 * changed from outside. Add and modify requests pass through userInfoOf, which checks read-only
 * counts, validity times, user type and door access before anything changes. Search answers splice
 * card, fingerprint and face counts from the credentials and faces modules into the stored text.
 */
#include "tools/terminal-sim/people_module.h"

#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QDateTime>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

// Terminals keep validity in local time between these bounds; some firmware wants the time
// written with its UTC offset.
bool validTime(const Json& value, bool withOffset)
{
    // A non-string value, including the null that callers pass for an absent field, fails at once.
    if (!value.is_string())
        return false;
    const QString text = QString::fromStdString(value.get<std::string>());
    const QString pattern = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    // With an offset the text is parsed as ISO, so "2030-05-01T08:00:00+08:00" passes while
    // "2030-05-01T08:00:00Z" parses as UTC and is refused below. Without one, the text must match
    // the pattern exactly, so any trailing offset makes it invalid.
    const QDateTime time = withOffset ? QDateTime::fromString(text, Qt::ISODate)
                                      : QDateTime::fromString(text, pattern);
    if (withOffset && time.timeSpec() != Qt::OffsetFromUTC)
        return false;
    // Both year bounds are inclusive: 2037-12-31T23:59:59 passes, 2038-01-01T00:00:00 fails.
    return time.isValid() && time.date().year() >= 2000 && time.date().year() <= 2037;
}

// The refusal of a UserInfo from a client, or none when it is acceptable.
std::optional<SimResponse> refusalOf(const Json& info, bool validityWithOffset)
{
    // This only applies when the firmware wants offsets. It runs before badField so that a missing
    // offset is named by its own field with badJsonContent rather than as "Valid". A non-object
    // Valid is left for badField to refuse.
    const auto valid = info.find("Valid");
    if (!validityWithOffset || valid == info.end() || !valid->is_object())
        return std::nullopt;
    for (const char* field : {"beginTime", "endTime"})
        if (!validTime(valid->value(field, Json()), true))
            return simRefusal("badJsonContent", field);
    return std::nullopt;
}

// Counts a terminal reports with each person but takes from no client.
bool readOnlyField(const std::string& key)
{
    // These values are derived from the credentials and faces modules in _entry, so a client
    // sending numOfCard or faceURL is refused.
    return key.starts_with("numOf") || key == "faceURL";
}

// The door numbers a person's door right and schedule name, none for a value of the wrong type.
std::optional<std::vector<int>> doorsNamed(const Json& info)
{
    // An absent doorRight yields an empty list, which passes every range check.
    std::vector<int> doors;
    if (info.contains("doorRight")) {
        if (!info["doorRight"].is_string())
            return std::nullopt;
        // "1, 2,,3" gives [1, 2, 3]: empty parts are skipped and each part is trimmed. "1,a" fails
        // toInt, so no list is returned.
        const QStringList parts =
            simText(info, "doorRight").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            bool ok = false;
            doors.push_back(part.trimmed().toInt(&ok));
            if (!ok)
                return std::nullopt;
        }
    }
    return doors;
}

// The access field a terminal with `doors` doors refuses in this UserInfo, or none.
const char* refusedAccessField(const Json& info, int doors)
{
    // With doors at 2, "1,2" passes, while "0" or "3" refuses doorRight.
    const auto inRange = [doors](int door) { return door >= 1 && door <= doors; };
    const std::optional<std::vector<int>> named = doorsNamed(info);
    if (!named || !std::all_of(named->begin(), named->end(), inRange))
        return "doorRight";
    if (info.contains("RightPlan")) {
        const Json& plans = info["RightPlan"];
        if (!plans.is_array())
            return "RightPlan";
        for (const Json& plan : plans) {
            // A plan that is not an object, or whose doorNo is missing or not an integer, is
            // refused like an out-of-range door.
            const Json& door = plan.is_object() ? plan.value("doorNo", Json()) : Json();
            if (!door.is_number_integer() || !inRange(door.get<int>()))
                return "RightPlan";
        }
    }
    return nullptr;
}

// The field for which a UserInfo from a client is refused, or none when it is acceptable.
const char* badField(const Json& info, bool validityWithOffset)
{
    // An empty employee number, or one longer than 32 characters, is refused before any other
    // field.
    const QString employeeNo = simText(info, "employeeNo");
    if (employeeNo.isEmpty() || employeeNo.size() > 32)
        return "employeeNo";
    // userType is optional, but when given it must be one of the three listed names.
    if (info.contains("userType") &&
        !QStringList{QStringLiteral("normal"), QStringLiteral("visitor"),
                     QStringLiteral("blackList")}
             .contains(simText(info, "userType")))
        return "userType";
    if (info.contains("Valid")) {
        const Json& valid = info["Valid"];
        // When validityWithOffset is false, both times must be bare local times in the fixed
        // pattern.
        if (!valid.is_object() || !validTime(valid.value("beginTime", Json()), validityWithOffset) ||
            !validTime(valid.value("endTime", Json()), validityWithOffset))
            return "Valid";
    }
    if (info.contains("localUIRight") && !info["localUIRight"].is_boolean())
        return "localUIRight";
    return nullptr;
}

// The UserInfo of an add or modify request; on a refusal, `refused` holds the answer.
Json userInfoOf(const SimRequest& request, bool validityWithOffset, int doors,
                std::optional<SimResponse>& refused)
{
    const Json body = request.json();
    // A body that is not an object, or has no UserInfo object, gives a null info and a refusal
    // naming "UserInfo".
    Json info = body.is_object() ? body.value("UserInfo", Json()) : Json();
    if (!info.is_object()) {
        refused = simRefusal("badJsonContent", "UserInfo");
        return info;
    }
    // Read-only keys are checked before any validation, so the first such key in the object's
    // order is the one named.
    for (const auto& [key, value] : info.items())
        if (readOnlyField(key)) {
            refused = simRefusal("badJsonContent", key.c_str());
            return info;
        }
    // The order decides which refusal a client sees: offset errors first, then badParameters from
    // badField, then door access. The caller uses info only when refused stays empty.
    if (auto refusal = refusalOf(info, validityWithOffset))
        refused = std::move(refusal);
    else if (const char* field = badField(info, validityWithOffset))
        refused = simRefusal("badParameters", field);
    else if (const char* access = refusedAccessField(info, doors))
        refused = simRefusal("badJsonContent", access);
    return info;
}

} // namespace

Json* PeopleModule::find(const QString& employeeNo)
{
    // Syncing first makes sure `_positions` covers every current user before the lookup.
    _sync();
    // A seed may hold a number twice; the first holder answers, as a scan from the start would.
    qsizetype first = -1;
    // Entries with equal keys sit together in the multi-hash, so walking from constFind while the
    // key matches visits every holder.
    for (auto at = _positions.constFind(employeeNo);
         at != _positions.cend() && at.key() == employeeNo; ++at)
        first = first < 0 ? at.value() : std::min(first, at.value());
    // The pointer is into `users`, so any later add or erase can invalidate it.
    return first < 0 ? nullptr : &users[size_t(first)];
}

std::vector<qsizetype> PeopleModule::_positionsOf(const QStringList& employeeNos)
{
    // Unknown employee numbers contribute nothing, so the result may be empty.
    _sync();
    std::vector<qsizetype> positions;
    for (const QString& employeeNo : employeeNos)
        for (auto at = _positions.constFind(employeeNo);
             at != _positions.cend() && at.key() == employeeNo; ++at)
            positions.push_back(at.value());
    // In the order the people are stored, each once however often asked for.
    std::sort(positions.begin(), positions.end());
    // Asking for ["7", "3", "7"], with 3 at index 0 and 7 at index 4, gives [0, 4].
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

void PeopleModule::_sync()
{
    // Users change only through this module, which keeps the texts and the index in step; a
    // list of another length was changed from outside and is indexed and printed again.
    if (_texts.size() == users.size())
        return;
    // Each record is re-printed at indent 4, the layout _appendEntry splices into.
    _texts.clear();
    for (const Json& user : users)
        _texts.push_back(user.dump(4));
    _reindex();
}

void PeopleModule::_reindex()
{
    // Positions follow the order of `users`, so after _erase every later index shifts and the
    // whole index has to be rebuilt.
    _positions.clear();
    for (size_t i = 0; i < users.size(); ++i)
        _positions.insert(simText(users[i], "employeeNo"), qsizetype(i));
}

void PeopleModule::add(Json userInfo)
{
    // These are the values a terminal reports for fields the client omits. update replaces whole
    // top-level values, so a client's partial Valid replaces the entire default Valid object.
    Json user = {{"employeeNo", simText(userInfo, "employeeNo").toStdString()},
                 {"name", ""},
                 {"userType", "normal"},
                 {"closeDelayEnabled", false},
                 {"Valid",
                  {{"enable", true},
                   {"beginTime", "2024-01-01T00:00:00"},
                   {"endTime", "2037-12-31T23:59:59"},
                   {"timeType", "local"}}},
                 {"belongGroup", ""},
                 {"doorRight", "1"},
                 {"RightPlan", Json::array({{{"doorNo", 1}, {"planTemplateNo", "1"}}})},
                 {"maxOpenDoorTime", 0},
                 {"openDoorTime", 0},
                 {"roomNumber", 0},
                 {"floorNumber", 0},
                 {"localUIRight", false},
                 {"gender", "unknown"}};
    user.update(userInfo);
    // The index and texts are only extended while they are in step; otherwise the next _sync sees
    // differing lengths and rebuilds everything.
    if (_texts.size() == users.size()) {
        _positions.insert(simText(user, "employeeNo"), qsizetype(users.size()));
        _texts.push_back(user.dump(4));
    }
    users.push_back(std::move(user));
}

Json PeopleModule::_entry(const Json& user) const
{
    // Working on a copy keeps the counts out of the stored record.
    Json entry = user;
    const QString employeeNo = simText(user, "employeeNo");
    entry["numOfCard"] = _credentials->cardsOf(employeeNo);
    entry["numOfFP"] = _credentials->fingerprintsOf(employeeNo);
    const bool hasFace = _faces->photos.contains(employeeNo);
    entry["numOfFace"] = hasFace ? 1 : 0;
    // faceURL appears only when a face exists and the faces module is set to report it.
    if (hasFace && _faces->urlInUserInfo)
        entry["faceURL"] = _faces->faceUrl(employeeNo).toStdString();
    return entry;
}

void PeopleModule::_erase(const QSet<QString>& employeeNos)
{
    _sync();
    // Compaction keeps the stored order, and `users` and `_texts` move together so text i still
    // belongs to user i.
    size_t kept = 0;
    for (size_t i = 0; i < users.size(); ++i) {
        if (employeeNos.contains(simText(users[i], "employeeNo")))
            continue;
        if (kept != i) {
            users[kept] = std::move(users[i]);
            _texts[kept] = std::move(_texts[i]);
        }
        ++kept;
    }
    users.resize(kept);
    _texts.resize(kept);
    _reindex();
}

void PeopleModule::_appendEntry(qsizetype position, QByteArray& out)
{
    const Json& user = users[size_t(position)];
    // A record that already holds one of these keys, as a seed may give, goes through _entry so
    // each key is set once rather than appended a second time.
    if (user.contains("numOfCard") || user.contains("numOfFP") || user.contains("numOfFace") ||
        user.contains("faceURL")) {
        simAppendIndented(out, _entry(user).dump(4));
        return;
    }
    // The counts are spliced into the stored record's text rather than set on a copy of the
    // record: a copy per person per page costs more than the client's whole read.
    const std::string& text = _texts[size_t(position)];
    const QString employeeNo = simText(user, "employeeNo");
    const bool hasFace = _faces->photos.contains(employeeNo);
    // The ",\n" and four-space indent match a top-level member printed by dump(4). For 2 cards, no
    // fingerprints and no face, the text gains ",\n    \"numOfCard\": 2,\n    \"numOfFP\": 0,\n
    // \"numOfFace\": 0".
    std::string counts = ",\n    \"numOfCard\": " +
                         std::to_string(_credentials->cardsOf(employeeNo)) +
                         ",\n    \"numOfFP\": " +
                         std::to_string(_credentials->fingerprintsOf(employeeNo)) +
                         ",\n    \"numOfFace\": " + (hasFace ? "1" : "0");
    if (hasFace && _faces->urlInUserInfo)
        counts += ",\n    \"faceURL\": " + Json(_faces->faceUrl(employeeNo).toStdString()).dump();
    // The record's text ends with its closing brace on a line of its own.
    const size_t close = text.rfind('\n');
    std::string entry = text.substr(0, close);
    entry += counts;
    entry.append(text, close);
    simAppendIndented(out, entry);
}

void PeopleModule::install(SimRoutes& routes, TerminalSimulator& terminal)
{
    // These pointers are kept for the module's life and are read by _entry and _appendEntry.
    _faces = &terminal.module<FacesModule>();
    _credentials = &terminal.module<CredentialsModule>();

    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Search"),
                  [this](const SimRequest& request) {
                      const Json body = request.json();
                      const Json cond = body.is_object() ? body.value("UserInfoSearchCond", Json())
                                                         : Json();
                      // searchID must be present but is not otherwise read here.
                      if (!cond.is_object() || !cond.contains("searchID"))
                          return simRefusal("badJsonContent", "UserInfoSearchCond");
                      const Json& position = cond.value("searchResultPosition", Json());
                      // Each search's requested position is recorded in arrival order, with -1
                      // when it is absent or not a number.
                      searchPositions.push_back(position.is_number() ? position.get<qint64>()
                                                                     : -1);
                      QStringList wanted;
                      // With ignoresEmployeeList set, every search returns everyone whatever list
                      // was sent.
                      if (!ignoresEmployeeList)
                          for (const Json& item : cond.value("EmployeeNoList", Json::array()))
                              wanted << simText(item, "employeeNo");
                      _sync();
                      // With no list, a place is a direct index into `users`, in stored order.
                      if (wanted.isEmpty())
                          return simSearchAnswer("UserInfoSearch", "UserInfo",
                                                 qint64(users.size()), cond, paging,
                                                 [this](qint64 place, QByteArray& out) {
                                                     _appendEntry(place, out);
                                                 });
                      // The total is the number of distinct matching records, not the number of
                      // employee numbers asked for.
                      const std::vector<qsizetype> matches = _positionsOf(wanted);
                      return simSearchAnswer("UserInfoSearch", "UserInfo",
                                             qint64(matches.size()), cond, paging,
                                             [this, &matches](qint64 place, QByteArray& out) {
                                                 _appendEntry(matches[size_t(place)], out);
                                             });
                  });

    routes.answer("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Record"),
                  [this](const SimRequest& request) {
                      std::optional<SimResponse> refused;
                      const Json info = userInfoOf(request, validityWithOffset, doors, refused);
                      if (refused)
                          return *refused;
                      // The duplicate check goes through find, which also covers numbers seeded
                      // twice.
                      if (find(simText(info, "employeeNo")))
                          return simRefusal("employeeNoAlreadyExist", "employeeNo");
                      add(info);
                      return simJsonOk();
                  });

    routes.answer("PUT", QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify"),
                  [this](const SimRequest& request) {
                      std::optional<SimResponse> refused;
                      const Json info = userInfoOf(request, validityWithOffset, doors, refused);
                      if (refused)
                          return *refused;
                      Json* user = find(simText(info, "employeeNo"));
                      if (!user)
                          return simRefusal("employeeNoNotExist", "employeeNo");
                      // Fields the request omits keep their stored values. employeeNo is unchanged
                      // because the record was found by it, so the index stays valid.
                      user->update(info);
                      // The pointer difference gives the record's index, and the text is
                      // re-printed so searches show the change.
                      _texts[size_t(user - users.data())] = user->dump(4);
                      return simJsonOk();
                  });

    routes.answer("PUT", QStringLiteral("/ISAPI/AccessControl/UserInfo/Delete"),
                  [this](const SimRequest& request) {
                      const Json body = request.json();
                      const Json cond =
                          body.is_object() ? body.value("UserInfoDelCond", Json()) : Json();
                      // Unknown employee numbers are silently ignored, and an empty list deletes
                      // nobody but still answers OK.
                      if (!cond.is_object() || !cond.value("EmployeeNoList", Json()).is_array())
                          return simRefusal("badJsonContent", "UserInfoDelCond");
                      QSet<QString> gone;
                      for (const Json& item : cond["EmployeeNoList"])
                          gone.insert(simText(item, "employeeNo"));
                      // People are erased before their faces and credentials are dropped.
                      _erase(gone);
                      // A terminal drops a person's credentials with the person.
                      for (const QString& employeeNo : gone)
                          _faces->forget(employeeNo);
                      _credentials->forget(gone);
                      return simJsonOk();
                  });
}

void PeopleModule::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"people\" must be an object");
    if (seed.contains("users")) {
        if (!seed["users"].is_array())
            throw std::invalid_argument("\"people.users\" must be an array of UserInfo objects");
        // The list is replaced only when "users" is present. An invalid entry throws partway,
        // leaving the entries before it added.
        users.clear();
        _texts.clear();
        _positions.clear();
        for (const Json& user : seed["users"]) {
            if (!user.is_object() || simText(user, "employeeNo").isEmpty())
                throw std::invalid_argument("every person needs an \"employeeNo\"");
            // Seeds go through add, so they get the defaults but skip userInfoOf's checks;
            // duplicate numbers and count fields are therefore accepted here.
            add(user);
        }
    }
    if (seed.contains("paging"))
        paging.seed(seed["paging"]);
    if (seed.contains("doors")) {
        if (!seed["doors"].is_number_integer() || seed["doors"].get<int>() < 1)
            throw std::invalid_argument("\"people.doors\" must be a whole number from 1");
        // This bound is the one refusedAccessField checks doorRight and RightPlan against.
        doors = seed["doors"].get<int>();
    }
}

QString PeopleModule::seedHelp() const
{
    // The help text mirrors the keys seed accepts: users, paging and doors.
    return QStringLiteral(
        "  \"people\": {\n"
        "    \"users\": [{\"employeeNo\": \"1\", \"name\": \"...\", \"userType\": \"normal\",\n"
        "               \"gender\": \"female\", \"localUIRight\": false,\n"
        "               \"Valid\": {\"beginTime\": \"...\", \"endTime\": \"...\"}}, ...],\n"
        "    \"paging\": {\"pageLimit\": 30, \"totalMatches\": true, \"moreForever\": false,\n"
        "               \"claimedTotal\": null}   searches of users, cards and events alike\n"
        "    \"doors\": 2   door numbers beyond it in doorRight or RightPlan are refused\n"
        "  }\n");
}
