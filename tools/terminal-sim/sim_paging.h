#pragma once

#include "tools/terminal-sim/sim_http.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a terminal pages its search answers. Real firmware differs in each of these, and the
// client must cope with all of them.
struct SimPaging {
    int pageLimit = 30;                  // maxResults is clamped to this without a word
    bool totalMatches = true;            // some firmware leaves "totalMatches" out
    bool moreForever = false;            // "MORE" on every page, pages never run dry
    std::optional<qint64> claimedTotal;  // a "totalMatches" that is not the truth
    qint64 totalTimes = 1;               // or one this many times the truth

    void seed(const nlohmann::ordered_json& seed);
};

// A search page shows part of `size` matches; the callbacks below are asked only for the
// entries on the page, by their place among the matches (0 to size - 1), so a page costs what it
// shows however many people or events the terminal holds.

// One page of a search answer, the entries under `listKey`, each made by `entry`. An empty result
// is answered as terminals do: "NO MATCH" and no list key at all.
nlohmann::ordered_json simSearchPage(
    const char* listKey, qint64 size, const nlohmann::ordered_json& cond, const SimPaging& paging,
    const std::function<nlohmann::ordered_json(qint64)>& entry);

// The same page as the whole answer under `root`, laid out as SimResponse::json lays it out, with
// each entry appended as text by `appendEntry` (see simAppendIndented): long reads are then not
// dominated by the simulator building and printing trees.
SimResponse simSearchAnswer(const char* root, const char* listKey, qint64 size,
                            const nlohmann::ordered_json& cond, const SimPaging& paging,
                            const std::function<void(qint64, QByteArray&)>& appendEntry);

// Appends an entry printed on its own with dump(4) as it appears in a search answer's list: every
// line moved in by the depth of the list's items.
void simAppendIndented(QByteArray& out, std::string_view text, int depth = 3);

// The answers the JSON operations of a terminal share: success, and the refusal of content
// ("Invalid Content", statusCode 6) naming the offending field in errorMsg.
SimResponse simJsonOk();
SimResponse simRefusal(const char* subStatus, const char* field, int httpStatus = 400);

// A JSON value as text, whatever its type ("" for null or absent).
QString simText(const nlohmann::ordered_json& value);
QString simText(const nlohmann::ordered_json& object, const char* key);
// The same as UTF-8, without the detour through QString for the common case of a string.
std::string simString(const nlohmann::ordered_json& object, const char* key);
