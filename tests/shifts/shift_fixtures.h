/*
 * Builders for the shift and attendance tests: parsers for dates and times, a face-scan event, a
 * shift with common defaults, a document built from shifts, and a loaded book on its own in-memory
 * store. BookFixture loads first and then replaces the document, so a test either starts from the
 * initial document or from its own data.
 */
#pragma once

#include "app/isapi/access_event.h"
#include "app/platform/preferences_store.h"
#include "app/shifts/shift_book.h"
#include "tests/support/run_task.h"

#include <QDateTime>

#include <memory>

// Small builders shared by the shift and attendance tests. Times are local wall-clock texts.
namespace shift_fixtures {

// A time that does not parse throws std::invalid_argument, so a mistyped time fails the test at
// once instead of giving an invalid QDateTime.
inline QDateTime at(const char* text)
{
    const QDateTime time =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid())
        throw std::invalid_argument(text);
    return time;
}

// Unlike at(), bad text gives an invalid QDate and nothing is thrown.
inline QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// A face scan: minor 75 is an accepted face, 76 a rejected one.
inline AccessEvent scan(const char* emp, const char* time, bool accepted = true,
                        const char* name = "")
{
    return AccessEvent{QString::fromLatin1(emp), QString::fromUtf8(name), at(time), 5,
                       accepted ? 75 : 76};
}

// Times are minutes from midnight, so 480 is 08:00; the name is the id, and the default days 1 to
// 5 are Monday to Friday.
inline Shift makeShift(const char* id, int start, int end, int late = 15,
                       std::optional<int> early = std::nullopt, int breakMinutes = 0,
                       QSet<int> days = {1, 2, 3, 4, 5})
{
    Shift shift;
    shift.id = QString::fromLatin1(id);
    shift.name = shift.id;
    shift.start = start;
    shift.end = end;
    shift.late = late;
    shift.early = early;
    shift.breakMinutes = breakMinutes;
    shift.days = std::move(days);
    return shift;
}

// A loaded book on its own in-memory store, holding `data`.
struct BookFixture {
    // prefs is declared before book, so it already exists when book's repository is built from it.
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    ShiftBook book{QStringLiteral("dev1"), LocalShiftRepository(prefs)};

    explicit BookFixture(std::optional<ShiftData> data = std::nullopt)
    {
        testing_support::runTask(book.ensureLoaded());
        if (data)
            testing_support::runTask(book.replaceWith(*data));
    }
    void assign(const char* emp, const char* shiftId, std::optional<QDate> from = std::nullopt,
                std::optional<QDate> to = std::nullopt)
    {
        testing_support::runTask(
            book.assign({QString::fromLatin1(emp)}, QString::fromLatin1(shiftId), from, to));
    }
};

// The default is read from the first shift before the vector is moved into data.
inline ShiftData dataOf(std::vector<Shift> shifts)
{
    ShiftData data;
    data.defaultId = shifts.front().id;
    data.shifts = std::move(shifts);
    return data;
}

} // namespace shift_fixtures
