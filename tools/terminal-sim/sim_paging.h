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

    void seed(const nlohmann::ordered_json& seed);
};

// One page of a search answer, the entries under `listKey`, each passed through `present` when
// given (entries the terminal completes only when it answers). An empty result is answered as
// terminals do: "NO MATCH" and no list key at all.
nlohmann::ordered_json simSearchPage(
    const char* listKey, const std::vector<const nlohmann::ordered_json*>& matches,
    const nlohmann::ordered_json& cond, const SimPaging& paging,
    const std::function<nlohmann::ordered_json(const nlohmann::ordered_json&)>& present = {});

// The same page as the whole answer under `root`, laid out as SimResponse::json lays it out, with
// each entry appended as text by `appendEntry` (see simAppendIndented): long reads are then not
// dominated by the simulator building and printing trees.
SimResponse simSearchAnswer(
    const char* root, const char* listKey,
    const std::vector<const nlohmann::ordered_json*>& matches, const nlohmann::ordered_json& cond,
    const SimPaging& paging,
    const std::function<void(const nlohmann::ordered_json&, QByteArray&)>& appendEntry);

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
