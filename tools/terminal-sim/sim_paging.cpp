/*
 * Serves search results one page at a time. window reads the client's searchResultPosition and
 * maxResults, applies the SimPaging settings and fills in the page's head fields. simSearchPage
 * builds the list as a JSON tree, while simSearchAnswer prints an empty list through
 * SimResponse::json and splices ready entry text into its place. The remaining helpers build the
 * shared success and refusal answers and read JSON fields as text.
 */
#include "tools/terminal-sim/sim_paging.h"

#include <algorithm>
#include <stdexcept>

using Json = nlohmann::ordered_json;

void SimPaging::seed(const Json& seed)
{
    if (!seed.is_object())
        throw std::invalid_argument("\"paging\" must be an object");
    // A pageLimit below 1 is raised to 1, so a page is never limited to zero entries.
    pageLimit = std::max(1, seed.value("pageLimit", pageLimit));
    totalMatches = seed.value("totalMatches", totalMatches);
    moreForever = seed.value("moreForever", moreForever);
    // A claimedTotal that is not an integer clears any earlier one, so the true total is reported
    // again.
    if (seed.contains("claimedTotal"))
        claimedTotal = seed["claimedTotal"].is_number_integer()
                           ? std::optional(seed["claimedTotal"].get<qint64>())
                           : std::nullopt;
}

namespace {

qint64 number(const Json& object, const char* key, qint64 fallback)
{
    const auto it = object.find(key);
    // A missing or non-numeric field takes the fallback.
    return it != object.end() && it->is_number() ? it->get<qint64>() : fallback;
}

// The part of the matches one page shows, and the page's fields before its list.
struct SimWindow {
    qint64 position = 0;
    qint64 count = 0;
    Json head;
};

SimWindow window(qint64 size, const Json& cond, const SimPaging& paging)
{
    SimWindow w;
    w.position = std::max<qint64>(0, number(cond, "searchResultPosition", 0));
    const qint64 asked = std::max<qint64>(1, number(cond, "maxResults", 30));
    // Example: with 45 matches, position 30, maxResults 30 and pageLimit 30, the page has 15
    // entries and says "OK"; with moreForever it has 30 and says "MORE". An empty set gives 0
    // entries either way.
    w.count = paging.moreForever ? (size == 0 ? 0 : std::min<qint64>(asked, paging.pageLimit))
                                 : std::clamp<qint64>(size - w.position, 0,
                                                      std::min<qint64>(asked, paging.pageLimit));
    w.head = Json::object();
    w.head["searchID"] = cond.contains("searchID") ? cond["searchID"] : Json("1");
    // An empty page always reports totalMatches 0, even when the totalMatches setting is off.
    if (w.count == 0) {
        w.head["responseStatusStrg"] = "NO MATCH";
        w.head["numOfMatches"] = 0;
        w.head["totalMatches"] = 0;
        return w;
    }
    const bool more = paging.moreForever || w.position + w.count < size;
    w.head["responseStatusStrg"] = more ? "MORE" : "OK";
    w.head["numOfMatches"] = w.count;
    if (paging.totalMatches)
        w.head["totalMatches"] = paging.claimedTotal.value_or(size * paging.totalTimes);
    return w;
}

// The place among the matches of the page's i-th entry; pages that never run dry wrap around.
qint64 placeOf(qint64 size, const SimWindow& w, qint64 i)
{
    // size is never 0 here, because window gives an empty set no entries. Example: size 45,
    // position 30 and i 20 give place 5.
    return (w.position + i) % size;
}

} // namespace

Json simSearchPage(const char* listKey, qint64 size, const Json& cond, const SimPaging& paging,
                   const std::function<Json(qint64)>& entry)
{
    SimWindow w = window(size, cond, paging);
    if (w.count == 0)
        return std::move(w.head);
    Json list = Json::array();
    for (qint64 i = 0; i < w.count; ++i)
        list.push_back(entry(placeOf(size, w, i)));
    w.head[listKey] = std::move(list);
    return std::move(w.head);
}

void simAppendIndented(QByteArray& out, std::string_view text, int depth)
{
    // Sized once and filled in place: this runs for every entry of every page of a long read.
    const qsizetype margin = depth * 4;
    // Every line gets the margin, including the last one, so the count is one more than the number
    // of newlines. A three-line entry at depth 3 adds 36 bytes.
    const auto lines = qsizetype(std::count(text.begin(), text.end(), '\n')) + 1;
    const qsizetype at = out.size();
    out.resize(at + qsizetype(text.size()) + lines * margin);
    char* to = out.data() + at;
    for (;;) {
        to = std::fill_n(to, margin, ' ');
        const size_t line = text.find('\n');
        if (line == std::string_view::npos)
            break;
        to = std::copy_n(text.data(), line + 1, to);
        text.remove_prefix(line + 1);
    }
    // The last line has no newline; it is copied after its margin.
    std::copy(text.begin(), text.end(), to);
}

SimResponse simSearchAnswer(const char* root, const char* listKey, qint64 size, const Json& cond,
                            const SimPaging& paging,
                            const std::function<void(qint64, QByteArray&)>& appendEntry)
{
    SimWindow w = window(size, cond, paging);
    if (w.count == 0)
        return SimResponse::json({{root, std::move(w.head)}});
    // The page is laid out exactly as SimResponse::json would print the whole tree, but the
    // entries, which are nearly all of it, come as ready text: building and printing a tree
    // for every page would make the simulator, not the client, the cost of a long read.
    w.head[listKey] = Json::array();
    SimResponse response = SimResponse::json({{root, std::move(w.head)}});
    const QByteArray& frame = response.body;
    // The list key was added to the head last, so the last "[]" in the printed frame is its empty
    // list.
    const qsizetype hole = frame.lastIndexOf("[]");
    QByteArray body;
    // The 1 KiB per entry is only a reservation; appending grows the buffer past it when needed.
    body.reserve(frame.size() + qsizetype(w.count) * 1024);
    body.append(frame.constData(), hole);
    body += "[\n";
    for (qint64 i = 0; i < w.count; ++i) {
        appendEntry(placeOf(size, w, i), body);
        body += i + 1 < w.count ? ",\n" : "\n";
    }
    // Eight spaces close the list at the indentation of the list key inside the root's object.
    body += "        ]";
    // Skips the two characters of "[]" and copies the closing braces that follow.
    body.append(frame.constData() + hole + 2, frame.size() - hole - 2);
    response.body = std::move(body);
    return response;
}

SimResponse simJsonOk()
{
    return SimResponse::json({{"statusCode", 1}, {"statusString", "OK"}, {"subStatusCode", "ok"}});
}

SimResponse simRefusal(const char* subStatus, const char* field, int httpStatus)
{
    // Always statusCode 6 with "Invalid Content"; the field name goes into errorMsg.
    return SimResponse::jsonError(httpStatus, 6, QStringLiteral("Invalid Content"),
                                  QString::fromLatin1(subStatus), QString::fromLatin1(field));
}

QString simText(const Json& value)
{
    if (value.is_null())
        return {};
    // Values that are not strings are printed as JSON text; for example, 12 becomes "12" and true
    // becomes "true".
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

QString simText(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key))
        return {};
    return simText(object[key]);
}

std::string simString(const Json& object, const char* key)
{
    // A string is returned directly; any other type goes through simText.
    if (object.is_object()) {
        const auto found = object.find(key);
        if (found != object.end() && found->is_string())
            return found->get<std::string>();
    }
    return simText(object, key).toStdString();
}
