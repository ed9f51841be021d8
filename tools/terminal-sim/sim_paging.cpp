#include "tools/terminal-sim/sim_paging.h"

#include <algorithm>
#include <stdexcept>

using Json = nlohmann::ordered_json;

void SimPaging::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"paging\" must be an object");
    pageLimit = std::max(1, seed.value("pageLimit", pageLimit));
    totalMatches = seed.value("totalMatches", totalMatches);
    moreForever = seed.value("moreForever", moreForever);
    if (seed.contains("claimedTotal"))
        claimedTotal = seed["claimedTotal"].is_number_integer()
                           ? std::optional(seed["claimedTotal"].get<qint64>())
                           : std::nullopt;
}

namespace {

qint64 number(const Json& object, const char* key, qint64 fallback)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<qint64>() : fallback;
}

} // namespace

Json simSearchPage(const char* listKey, const std::vector<const Json*>& matches, const Json& cond,
                   const SimPaging& paging, const std::function<Json(const Json&)>& present)
{
    const qint64 position = std::max<qint64>(0, number(cond, "searchResultPosition", 0));
    const qint64 asked = std::max<qint64>(1, number(cond, "maxResults", 30));
    const qint64 size = qint64(matches.size());
    const qint64 count = paging.moreForever
                             ? (size == 0 ? 0 : std::min<qint64>(asked, paging.pageLimit))
                             : std::clamp<qint64>(size - position, 0,
                                                  std::min<qint64>(asked, paging.pageLimit));
    Json page = Json::object();
    page["searchID"] = cond.contains("searchID") ? cond["searchID"] : Json("1");
    if (count == 0) {
        page["responseStatusStrg"] = "NO MATCH";
        page["numOfMatches"] = 0;
        page["totalMatches"] = 0;
        return page;
    }
    const bool more = paging.moreForever || position + count < size;
    page["responseStatusStrg"] = more ? "MORE" : "OK";
    page["numOfMatches"] = count;
    if (paging.totalMatches)
        page["totalMatches"] = paging.claimedTotal.value_or(size);
    Json list = Json::array();
    for (qint64 i = 0; i < count; ++i) {
        const Json& entry = *matches[size_t((position + i) % size)];
        list.push_back(present ? present(entry) : entry);
    }
    page[listKey] = std::move(list);
    return page;
}

SimResponse simJsonOk()
{
    return SimResponse::json({{"statusCode", 1}, {"statusString", "OK"}, {"subStatusCode", "ok"}});
}

SimResponse simRefusal(const char* subStatus, const char* field, int httpStatus)
{
    return SimResponse::jsonError(httpStatus, 6, QStringLiteral("Invalid Content"),
                                  QString::fromLatin1(subStatus), QString::fromLatin1(field));
}

QString simText(const Json& value)
{
    if (value.is_null())
        return {};
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

QString simText(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key))
        return {};
    return simText(object[key]);
}
