#pragma once

#include "app/isapi/access_event.h"
#include "app/ui/attendance/attendance_presets.h"
#include "app/ui/controls/control_rules.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class ViewModel;
class ShiftBook;

// What the attendance screens evaluate: the connected terminal's events over a period (all
// people's, or one person's) and the terminal's shift book. Only the newest load may change
// what is shown; a failed load keeps the events of the last good one.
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
    bool loading() const { return _loading; }
    QString errorText() const { return _errorText; }
    // The failure of a reload while the events it could not replace stay on show.
    QString staleError() const { return _events ? _errorText : QString(); }
    int errorKind() const { return _errorKind; }

    void show(std::vector<AccessEvent> events, bool truncated);
    // Forgets the events and makes a running load moot (its results belong to someone else).
    void clear();
    // An empty `employeeNo` loads everyone's events.
    QCoro::Task<> load(attendance::Period period, QString employeeNo = {});

signals:
    // The events or the book changed: what is shown has to be evaluated anew.
    void dataChanged();
    // Loading or the error changed.
    void stateChanged();

private:
    void _take(ShiftBook& book);

    ViewModel& _owner;
    const int _cap;
    QPointer<ShiftBook> _book;
    std::optional<std::vector<AccessEvent>> _events;
    bool _truncated = false;
    bool _loading = false;
    int _loadSerial = 0; // a newer load makes the results of older ones moot
    QString _errorText;
    int _errorKind = ControlRules::ErrorOther;
};
