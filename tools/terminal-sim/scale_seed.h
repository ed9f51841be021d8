#pragma once

#include <nlohmann/json.hpp>

#include <QDate>

// A terminal filled for scale runs, as the seed file the vantiro-terminal executable loads:
// `people` people ("1", "2", ...), a card for every other one, a fingerprint for every fifth, a
// face photo for every tenth, and `events` scans spread evenly over the `days` days that end with
// `lastDay`, each by one of the people in turn. The events are listed out of time order, as a
// seed put together from several sources is, so loading it includes putting them in order. The
// same sizes always give the same seed.
struct ScaleSeedSize {
    int people = 50000;
    int events = 500000;
    QDate lastDay = QDate(2025, 3, 31);
    int days = 30;
};

nlohmann::ordered_json scaleSeed(const ScaleSeedSize& size);
