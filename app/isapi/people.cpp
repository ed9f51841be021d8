// User records: the paged read of every person and the add, modify and delete requests.
#include "app/isapi/isapi_service.h"

#include "app/isapi/json_read.h"
#include "app/isapi/search_page.h"

namespace {

const QString userSearchPath = QStringLiteral("/ISAPI/AccessControl/UserInfo/Search");

// Far beyond the largest terminal's user memory. A terminal reporting more is misbehaving, and
// following its total would keep the screen waiting for hours.
constexpr qint64 maxUsersRead = 100000;

Json userBody(const PersonDraft& person)
{
    Json info = Json::object();
    info["employeeNo"] = sstr(person.employeeNo);
    info["name"] = sstr(person.name);
    info["userType"] = sstr(person.userType);
    info["localUIRight"] = person.localUIRight;
    info["gender"] = sstr(person.gender);
    info["Valid"] = {{"enable", true},
                     {"beginTime", sstr(deviceTimeText(person.beginTime))},
                     {"endTime", sstr(deviceTimeText(person.endTime))},
                     {"timeType", "local"}};
    info["doorRight"] = "1";
    info["RightPlan"] = Json::array({{{"doorNo", 1}, {"planTemplateNo", "1"}}});
    return {{"UserInfo", info}};
}

} // namespace

QCoro::Task<std::vector<PersonRecord>> IsapiService::allUsers()
{
    return _guard<std::vector<PersonRecord>>([this]() -> QCoro::Task<std::vector<PersonRecord>> {
        const std::string searchId = sstr(newSearchId());
        std::vector<PersonRecord> people;
        qsizetype position = 0;
        for (;;) {
            const Json cond = {{"UserInfoSearchCond",
                                {{"searchID", searchId},
                                 {"searchResultPosition", position},
                                 {"maxResults", 30}}}};
            const HttpResponse answer = co_await _jsonExchange("POST", userSearchPath, cond);
            SearchPage<PersonReader> page =
                readSearchPage<PersonReader>(answer, "UserInfoSearch", "UserInfo");
            people.insert(people.end(), std::make_move_iterator(page.records.begin()),
                          std::make_move_iterator(page.records.end()));
            if (page.length == 0)
                break;
            position += page.length;
            const qint64 totalMatches = page.totalMatches.value_or(qint64(people.size()));
            if (totalMatches > maxUsersRead)
                throw DeviceException(
                    QStringLiteral("The device reported %1 users, more than any terminal holds.")
                        .arg(totalMatches));
            if (position >= totalMatches)
                break;
        }
        co_return people;
    });
}

QCoro::Task<> IsapiService::addUser(PersonDraft person)
{
    return _guard<void>([this, person]() -> QCoro::Task<> {
        const Json body = userBody(person);
        co_await _json("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Record"), body);
    });
}

QCoro::Task<> IsapiService::modifyUser(PersonDraft person)
{
    return _guard<void>([this, person]() -> QCoro::Task<> {
        const Json body = userBody(person);
        co_await _json("PUT", QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify"), body);
    });
}

QCoro::Task<> IsapiService::deleteUser(QString employeeNo)
{
    return _guard<void>([this, employeeNo]() -> QCoro::Task<> {
        const Json cond = {
            {"UserInfoDelCond",
             {{"EmployeeNoList", Json::array({{{"employeeNo", sstr(employeeNo)}}})}}}};
        co_await _json("PUT", QStringLiteral("/ISAPI/AccessControl/UserInfo/Delete"), cond);
        _faceCache.erase(employeeNo);
    });
}
