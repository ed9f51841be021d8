#include "app/isapi/search_page.h"

#include "app/isapi/answer_checks.h"
#include "app/isapi/json_read.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

namespace dom = simdjson::dom;

namespace {

// A scalar as the tree parser would have made it; none for objects and arrays.
std::optional<Json> scalar(dom::element value)
{
    switch (value.type()) {
    case dom::element_type::STRING: return Json(std::string(std::string_view(value)));
    case dom::element_type::INT64: return Json(int64_t(value));
    case dom::element_type::UINT64: return Json(uint64_t(value));
    case dom::element_type::DOUBLE: return Json(double(value));
    case dom::element_type::BOOL: return Json(bool(value));
    case dom::element_type::NULL_VALUE: return Json();
    case dom::element_type::OBJECT:
    case dom::element_type::ARRAY: break;
    }
    return std::nullopt;
}

// Whether no key appears twice in `object`. The tree read keeps the last value of a repeated
// key; handing each over as it comes would give a record's reader both, so such an entry is
// left to the tree read.
bool keysUnique(dom::object object)
{
    // A record's dozen keys are compared among themselves faster than they are hashed.
    constexpr size_t few = 32;
    if (object.size() <= few) {
        std::array<std::string_view, few> seen;
        size_t count = 0;
        for (const dom::key_value_pair member : object) {
            if (std::find(seen.begin(), seen.begin() + count, member.key) != seen.begin() + count)
                return false;
            seen[count++] = member.key;
        }
        return true;
    }
    thread_local std::unordered_set<std::string_view> seen;
    seen.clear();
    for (const dom::key_value_pair member : object)
        if (!seen.insert(member.key).second)
            return false;
    return true;
}

// False when the entry needs the tree read.
bool readEntry(dom::object entry, EntrySink& sink)
{
    if (!keysUnique(entry))
        return false;
    for (const dom::key_value_pair member : entry)
        if (member.value.type() == dom::element_type::OBJECT &&
            !keysUnique(dom::object(member.value)))
            return false;
    sink.beginEntry();
    std::string nested;
    for (const dom::key_value_pair member : entry) {
        if (member.value.type() == dom::element_type::OBJECT) {
            for (const dom::key_value_pair inner : dom::object(member.value)) {
                nested.assign(member.key).append(1, '.').append(inner.key);
                if (const auto field = scalar(inner.value))
                    sink.field(nested, *field);
            }
        } else if (const auto field = scalar(member.value)) {
            sink.field(member.key, *field);
        }
    }
    return true;
}

// The root object's paging fields and its list; false when the list or a key of an entry
// appears twice, which only the tree read settles (the last one counts).
bool readRoot(dom::object root, std::string_view listKey, PageShape& shape, EntrySink& sink)
{
    bool listSeen = false;
    for (const dom::key_value_pair member : root) {
        if (member.key == "totalMatches") {
            const auto total = scalar(member.value);
            shape.totalMatches = total ? jsonNumber(*total) : std::nullopt;
        } else if (member.key == "responseStatusStrg") {
            const auto status = scalar(member.value);
            shape.responseStatus = status ? jsonText(*status) : QString();
        } else if (member.key == listKey) {
            if (listSeen)
                return false;
            listSeen = true;
            if (member.value.type() != dom::element_type::ARRAY)
                continue;
            for (const dom::element entry : dom::array(member.value)) {
                ++shape.length;
                if (entry.type() == dom::element_type::OBJECT &&
                    !readEntry(dom::object(entry), sink))
                    return false;
            }
        }
    }
    return true;
}

// The streaming read of a successful answer; none when the answer needs the tolerant read. The
// parser checks the whole text (structure, numbers, UTF-8) before anything is handed over.
std::optional<PageShape> readStreaming(const QByteArray& body, std::string_view rootKey,
                                       std::string_view listKey, EntrySink& sink)
{
    // The parser keeps the capacity of the largest text it has read; a page of 30 records is a
    // few tens of KiB, so only an absurd answer is larger, and it is not worth keeping memory for.
    constexpr qsizetype largestStreamed = 1024 * 1024;
    if (body.size() > largestStreamed)
        return std::nullopt;
    thread_local dom::parser parser;
    dom::element answer;
    if (parser.parse(body.constData(), size_t(body.size())).get(answer) ||
        answer.type() != dom::element_type::OBJECT)
        return std::nullopt;
    std::optional<PageShape> shape;
    try {
        for (const dom::key_value_pair member : dom::object(answer)) {
            if (member.key == "statusCode") {
                const auto status = scalar(member.value);
                if (!status || jsonNumber(*status) != 1)
                    return std::nullopt;
            } else if (member.key == rootKey) {
                if (shape || member.value.type() != dom::element_type::OBJECT)
                    return std::nullopt;
                shape.emplace();
                if (!readRoot(dom::object(member.value), listKey, *shape, sink))
                    return std::nullopt;
            }
        }
    } catch (const simdjson::simdjson_error&) {
        return std::nullopt;
    }
    return shape;
}

PageShape readTree(const HttpResponse& response, const char* rootKey, const char* listKey,
                   EntrySink& sink)
{
    const Json answer = jsonAnswer(response);
    const Json& root = searchRoot(answer, rootKey);
    for (const Json* entry : searchEntries(root, listKey)) {
        sink.beginEntry();
        forEachField(*entry,
                     [&](std::string_view key, const Json& value) { sink.field(key, value); });
    }
    PageShape shape;
    shape.length = pageLength(root, listKey);
    shape.totalMatches = jsonNumber(jsonMember(root, "totalMatches"));
    shape.responseStatus = jsonText(root, "responseStatusStrg");
    return shape;
}

} // namespace

PageShape readSearchPage(const HttpResponse& response, const char* root, const char* list,
                         EntrySink& sink)
{
    if (response.status >= 200 && response.status <= 299) {
        if (auto shape = readStreaming(response.body, root, list, sink))
            return *shape;
        sink.discard();
    }
    return readTree(response, root, list, sink);
}

bool morePages(qsizetype fresh, qsizetype position, std::optional<qint64> total,
               const QString& responseStatus)
{
    return fresh > 0 &&
           (responseStatus == QLatin1String("MORE") || (total && position < *total));
}
