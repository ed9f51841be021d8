#pragma once

#include <nlohmann/json.hpp>

#include <QDateTime>

// A realistic terminal for demos and training: about forty people with face photos, cards and
// fingerprints (some of them duress ones), rights to one or both of its two doors on their own
// schedules, groups, verify modes and validity switched off for a few, and four weeks of scans
// up to `now` (day and early shifts, a night shift, late arrivals, the odd rejected attempt,
// door events). The same `now` always gives the same seed. A larger `people` repeats the forty
// people's kinds of access and credentials under new numbers, for round trips at the size of a
// real site.
nlohmann::ordered_json demoSeed(const QDateTime& now, int people = 40);
