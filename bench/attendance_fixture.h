#pragma once

#include "app/isapi/access_event.h"
#include "app/shifts/analytics.h"
#include "app/shifts/shift_book.h"

#include <QDate>

#include <memory>
#include <vector>

// A terminal's worth of people and scans, shared by the attendance and page benchmarks.
namespace bench_fixture {

constexpr int kPeople = 3000;
inline const QDate kToday(2025, 3, 19);

// A book with a day shift as the default and a night shift worked by every third person.
std::unique_ptr<ShiftBook> makeBook();
// About `count` scans, newest first: every person scans four times on each day, a night worker
// around 22:00 and 06:00, a day worker around 09:00 and 17:00; every 40th scan is rejected.
std::vector<AccessEvent> makeEvents(int count);
// The dashboard's data set: `events` scans of the last week and every person, half with a face,
// access ending over the next two months, cards for two in three.
Overview makeOverview(int events);

} // namespace bench_fixture
