// User records: the paged read of every person and the add, modify and delete requests.
#include "app/isapi/isapi_service.h"

#include "app/isapi/json_read.h"
#include "app/isapi/search_page.h"
#include "app/isapi/user_limits.h"

namespace {

// The same path serves both the paged read of everyone and the single-person lookup.
const QString userSearchPath = QStringLiteral("/ISAPI/AccessControl/UserInfo/Search");

// `offset` follows each validity time: "" for the terminals that keep validity in local time.
Json userBody(const PersonDraft& person, const QString& offset)
{
    // Each validity time is written as local wall-clock text with `offset` appended, for example a
    // time text followed by "+08:00".
    Json info = Json::object();
    info["employeeNo"] = sstr(person.employeeNo);
    info["name"] = sstr(person.name);
    info["userType"] = sstr(person.userType);
    info["localUIRight"] = person.localUIRight;
    info["gender"] = sstr(person.gender);
    info["Valid"] = {{"enable", true},
                     {"beginTime", sstr(deviceTimeText(person.beginTime) + offset)},
                     {"endTime", sstr(deviceTimeText(person.endTime) + offset)},
                     {"timeType", "local"}};
    // New people get door 1 with plan template 1; modifyBody replaces these with the terminal's
    // own values when it has them.
    info["doorRight"] = "1";
    info["RightPlan"] = Json::array({{{"doorNo", 1}, {"planTemplateNo", "1"}}});
    return {{"UserInfo", info}};
}

// The modify body: what the edit gives, and for the fields it cannot change (door rights, the
// schedule, whether validity applies at all) the person's values as the terminal holds them,
// so that an edit elsewhere is not undone by renaming someone.
Json modifyBody(const PersonDraft& person, const Json& current, const QString& offset)
{
    Json body = userBody(person, offset);
    Json& info = body["UserInfo"];
    const Json& valid = jsonMember(current, "Valid");
    if (valid.is_object()) {
        // The optional from parseDeviceTime equals the draft's time only when it is present and
        // the same. When the dates are unchanged, the terminal's "enable" stays as it was, so a
        // validity that was turned off stays off.
        const bool datesKept = parseDeviceTime(jsonMember(valid, "beginTime")) == person.beginTime &&
                               parseDeviceTime(jsonMember(valid, "endTime")) == person.endTime;
        Json kept = valid;
        if (!datesKept)
            kept["enable"] = true; // new dates are meant to apply
        // Written again in the form this terminal takes, even where they are the same dates.
        kept["beginTime"] = info["Valid"]["beginTime"];
        kept["endTime"] = info["Valid"]["endTime"];
        info["Valid"] = std::move(kept);
    }
    // A key the terminal's record lacks keeps the default that userBody wrote.
    for (const char* key : {"doorRight", "RightPlan"}) {
        const auto it = current.find(key);
        if (it != current.end())
            info[key] = *it;
    }
    return body;
}

} // namespace

QCoro::Task<std::vector<PersonRecord>> IsapiService::allUsers(PeopleSoFar onPage)
{
    auto searching = userSearch(std::move(onPage));
    SearchResult<PersonRecord> search = co_await searching;
    co_return std::move(search.records);
}

QCoro::Task<SearchResult<PersonRecord>> IsapiService::userSearch(PeopleSoFar onPage)
{
    // The whole paged read runs as one guarded call, not as one call per page.
    return _requests.guarded<SearchResult<PersonRecord>>([this, onPage = std::move(onPage)]() -> QCoro::Task<SearchResult<PersonRecord>> {
        // The same searchID is sent with every page of this read.
        const std::string searchId = sstr(newSearchId());
        SearchResult<PersonRecord> result;
        std::vector<PersonRecord>& people = result.records;
        SeenKeys seen;
        qsizetype position = 0;
        for (;;) {
            const Json cond = {{"UserInfoSearchCond",
                                {{"searchID", searchId},
                                 {"searchResultPosition", position},
                                 {"maxResults", 30}}}};
            const HttpResponse answer = co_await _requests.searchExchange(userSearchPath, cond);
            SearchPage<PersonReader> page =
                readSearchPage<PersonReader>(answer, "UserInfoSearch", "UserInfo");
            const size_t before = people.size();
            for (PersonRecord& person : page.records)
                if (seen.fresh(person.employeeNo))
                    people.push_back(std::move(person));
            // The position advances by the entries the terminal returned, not by the new ones, so
            // repeated entries still move the cursor.
            position += page.length;
            result.tally.page(qsizetype(people.size() - before), page.totalMatches);
            // The larger of the reported total and the count read so far is checked. Example: with
            // no total and 60 people read, 60 is compared to maxUsersRead.
            const qint64 reported = std::max(page.totalMatches.value_or(0), qint64(people.size()));
            if (reported > maxUsersRead)
                throw DeviceException(
                    QStringLiteral("The device reported %1 users, more than any terminal holds.")
                        .arg(reported));
            // The callback gets the whole list read so far, not only this page.
            if (onPage)
                onPage(people);
            // Only people passed by seen.fresh count as this page's new entries for morePages.
            if (!morePages(qsizetype(people.size() - before), position, page.totalMatches,
                           page.responseStatus))
                break;
        }
        co_return result;
    });
}

QCoro::Task<Json> IsapiService::_userInfo(QString employeeNo)
{
    std::optional<Json> found = co_await _findUserInfo(employeeNo);
    if (!found)
        throw DeviceException(QStringLiteral("No person with Employee ID ") + employeeNo +
                              QStringLiteral(" on the device."));
    co_return std::move(*found);
}

QCoro::Task<std::optional<Json>> IsapiService::_findUserInfo(QString employeeNo)
{
    // Some firmware ignores EmployeeNoList and answers everyone from the first page on: the
    // answer counts only when it holds the person asked for, and the pages are read on until
    // it does.
    const std::string searchId = sstr(newSearchId());
    SeenKeys seen;
    qsizetype position = 0;
    for (;;) {
        const Json cond = {
            {"UserInfoSearchCond",
             {{"searchID", searchId},
              {"searchResultPosition", position},
              {"maxResults", 30},
              {"EmployeeNoList", Json::array({{{"employeeNo", sstr(employeeNo)}}})}}}};
        // The filter is sent, but the answer is checked entry by entry against employeeNo.
        const Json answer = co_await _requests.search(userSearchPath, cond);
        const Json& root = searchRoot(answer, "UserInfoSearch");
        qsizetype fresh = 0;
        for (const Json* entry : searchEntries(root, "UserInfo")) {
            const QString number = jsonText(*entry, "employeeNo");
            if (number == employeeNo)
                co_return *entry;
            // The new employee numbers are counted so morePages can tell a page that only repeats
            // earlier ones.
            fresh += seen.fresh(number) ? 1 : 0;
        }
        position += pageLength(root, "UserInfo");
        const std::optional<qint64> total = jsonNumber(jsonMember(root, "totalMatches"));
        // The position limit bounds the loop on a terminal whose pages never end.
        if (position > maxUsersRead ||
            !morePages(fresh, position, total, jsonText(root, "responseStatusStrg")))
            break;
    }
    co_return std::nullopt;
}

QCoro::Task<> IsapiService::addUser(PersonDraft person)
{
    return _requests.guarded<void>([this, person]() -> QCoro::Task<> {
        // The request is built per offset text, and inTimeForm supplies the offset for the time
        // form the terminal takes.
        const std::function<QCoro::Task<>(QString)> add = [this, person](QString offset) {
            return _requests.write("POST", QStringLiteral("/ISAPI/AccessControl/UserInfo/Record"),
                          userBody(person, offset));
        };
        const std::function<QCoro::Task<>()> write = [this, add]() {
            return _requests.inTimeForm(_requests.validityTimes(), add);
        };
        // This check runs after the write, so _confirmed can compare what was written against
        // whether the person now exists.
        const std::function<QCoro::Task<bool>()> made = [this, person]() {
            return _personExists(person.employeeNo);
        };
        co_await _confirmed(write, made);
    });
}

QCoro::Task<> IsapiService::modifyUser(PersonDraft person)
{
    return _requests.guarded<void>([this, person]() -> QCoro::Task<> {
        // The terminal's current record is read first. A missing person throws DeviceException
        // before anything is written, and the kept fields come from this read.
        const Json current = co_await _userInfo(person.employeeNo);
        const std::function<QCoro::Task<>(QString)> modify = [this, person,
                                                              current](QString offset) {
            return _requests.write("PUT", QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify"),
                          modifyBody(person, current, offset));
        };
        co_await _requests.inTimeForm(_requests.validityTimes(), modify);
    });
}

QCoro::Task<> IsapiService::deleteUser(QString employeeNo)
{
    return _requests.guarded<void>([this, employeeNo]() -> QCoro::Task<> {
        const Json cond = {
            {"UserInfoDelCond",
             {{"EmployeeNoList", Json::array({{{"employeeNo", sstr(employeeNo)}}})}}}};
        co_await _requests.write("PUT", QStringLiteral("/ISAPI/AccessControl/UserInfo/Delete"), cond);
        // The face cache entry is dropped only after the delete request succeeded; if it throws,
        // the cache stays as it was.
        _faceCache.erase(employeeNo);
    });
}
