#pragma once

#include "app/json.h"

#include <QString>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text a terminal's JSON answer is refused with when it cannot be taken as it is.
QString unreadableAnswerText();

// The JSON value of a terminal's answer; none when the text is not JSON. Answers nested deeper
// than `jsonDepthLimit` are refused with DeviceException (unreadableAnswerText()) before any tree
// is built: every reader of a tree walks it recursively. A key that appears twice in one object
// keeps its first place and takes its last value, found through an index, so that an object with
// many keys is read in time linear in its size.
std::optional<Json> readJsonTree(std::string_view text);
// No terminal answer comes near this.
constexpr int jsonDepthLimit = 64;

// Lenient readers for terminal JSON: firmware versions mix texts and numbers for the same field,
// so values are taken "as text" or "as a number" whatever their JSON type.

inline QString jsonText(const Json& value)
{
    if (value.is_string())
        return qstr(value.get<std::string>());
    if (value.is_null())
        return {};
    return qstr(value.dump());
}

inline QString jsonText(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it == object.end() ? QString() : jsonText(*it);
}

// A JSON number truncated to an integer; none for any other type or an out-of-range value.
inline std::optional<qint64> jsonNumber(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto n = value.get<quint64>();
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        if (std::isfinite(d) && std::abs(d) < 9.0e15)
            return static_cast<qint64>(d);
    }
    return std::nullopt;
}

inline std::optional<int> jsonInt(const Json& value)
{
    const auto n = jsonNumber(value);
    if (!n || *n > std::numeric_limits<int>::max() || *n < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(*n);
}

inline std::optional<int> jsonInt(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    return it == object.end() ? std::nullopt : jsonInt(*it);
}

// The member `key` when it is an object or array of the wanted kind, else null.
inline const Json& jsonMember(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The root object of a search answer. A terminal always names it, even for an empty result, so
// an answer without it (an HTML error page with status 200, a truncated body) is a failure:
// taking it for "nothing found" would silently drop people or events.
const Json& searchRoot(const Json& answer, const char* key);

// The entries of a search page that are objects; anything else in the list is skipped.
std::vector<const Json*> searchEntries(const Json& root, const char* listKey);

// How far a page moves the search position: every entry counts, readable or not.
inline qsizetype pageLength(const Json& root, const char* listKey)
{
    const Json& list = jsonMember(root, listKey);
    return list.is_array() ? qsizetype(list.size()) : 0;
}

// Hands the fields of a record to `take(key, value)` in their order: a scalar member under its
// key, the scalars of an object member under "outer.inner". Arrays are skipped: no record field
// is one. The streaming page reader hands fields over the same way, so one reader per record
// type serves both.
template <typename Take>
void forEachField(const Json& record, Take&& take)
{
    if (!record.is_object())
        return;
    std::string nested;
    for (auto member = record.begin(); member != record.end(); ++member) {
        if (member->is_object()) {
            for (auto inner = member->begin(); inner != member->end(); ++inner) {
                if (inner->is_structured())
                    continue;
                nested = member.key() + '.' + inner.key();
                take(std::string_view(nested), *inner);
            }
        } else if (!member->is_array()) {
            take(std::string_view(member.key()), *member);
        }
    }
}

// A search id for one paged read: the current time in milliseconds, fixed for the whole read.
QString newSearchId();
