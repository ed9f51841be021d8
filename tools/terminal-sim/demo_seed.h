#pragma once

#include <nlohmann/json.hpp>

#include <QDateTime>

// A realistic terminal for demos and training: about forty people with face photos, cards and
// fingerprints, and four weeks of scans up to `now` (day and early shifts, a night shift, late
// arrivals, the odd rejected attempt, door events). The same `now` always gives the same seed.
nlohmann::ordered_json demoSeed(const QDateTime& now);
