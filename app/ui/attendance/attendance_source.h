#pragma once

#include "app/isapi/access_event.h"
#include "app/ui/attendance/attendance_presets.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class ViewModel;
class ShiftBook;

// What the attendance screens evaluate: the connected terminal's events over a period (all
// people's, or one person's) and the terminal's shift book. It loads through its owner's load
// protocol, so only the newest load may change what is shown, and the owner's phase and error
// tell how it went; a failed load keeps the events of the last good one.
class AttendanceSource : public QObject {
    Q_OBJECT

public:
    // `owner` supplies the controller; `cap` bounds every load.
    AttendanceSource(ViewModel& owner, int cap);

    // The terminal's book, taken at first use (none before a terminal is connected).
    ShiftBook* book();
    const ShiftBook* bookIfTaken() const;
    void useBook(ShiftBook& book);

    const std::optional<std::vector<AccessEvent>>& events() const { return _events; }
    bool truncated() const { return _truncated; }
    // The failure of a reload while the events it could not replace stay on show.
    QString staleError() const;

    void show(std::vector<AccessEvent> events, bool truncated);
    // Forgets the events and makes a running load moot (its results belong to someone else).
    void clear();
    // An empty `employeeNo` loads everyone's events.
    QCoro::Task<> load(attendance::Period period, QString employeeNo = {});

signals:
    // The events or the book changed: what is shown has to be evaluated anew.
    void dataChanged();
    // Scans as they happen joined the events: the same list moved on.
    void joined();

private:
    void _take(ShiftBook& book);
    // Scans as they happen join a period that reaches today.
    void _takeLive(const std::vector<AccessEvent>& events);

    ViewModel& _owner;
    const int _cap;
    QPointer<ShiftBook> _book;
    std::optional<std::vector<AccessEvent>> _events;
    bool _truncated = false;
    // What the events on show were read for.
    attendance::Period _period;
    QString _employeeNo;
};
