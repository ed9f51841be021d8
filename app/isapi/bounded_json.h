#pragma once

#include "app/json.h"

#include <optional>
#include <string_view>

// JSON text read as readJsonTree reads a terminal's answer (json_read.h), for text that is not
// one, such as a file, whose reader has its own words for a refusal. No tree when the text is
// not JSON or is nested deeper than jsonDepthLimit.
struct BoundedJson {
    std::optional<Json> tree;
    bool tooDeep = false;
};
BoundedJson readBoundedJson(std::string_view text);
