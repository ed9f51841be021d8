/*
 * Declares the person attendance panel's QML surface. Every property notifies through the single
 * changed signal, so any rebuild refreshes all bindings, while the two row models are members
 * exposed as constant pointers. The period, preset and filters kept here are read by the rebuild
 * in the source file. The AttendanceSource member holds the loaded events and gives access to the
 * shift book.
 */
#pragma once

#include "app/ui/view_model.h"
#include "app/ui/attendance/attendance_presets.h"
#include "app/ui/attendance/attendance_source.h"
#include "app/ui/attendance/attendance_table_models.h"
#include "app/pages/users/attendance_panel/day_record_model.h"
#include "app/ui/controls/control_rules.h"

#include <QDateTime>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ShiftBook;
class UserAttendance;

// One person's attendance over a period: figures, arrivals, a calendar, the daily record and
// the person's scans. The Users page shows it for the person it has open.
class UserAttendancePanelModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString employeeNo READ employeeNo WRITE setEmployeeNo NOTIFY changed)
    // Optional: the name titles the export and names its files; the access start keeps days
    // before it out of the record.
    Q_PROPERTY(QString personName READ personName WRITE setPersonName NOTIFY changed)
    Q_PROPERTY(QDateTime accessStart READ accessStart WRITE setAccessStart NOTIFY changed)
    Q_PROPERTY(int preset READ preset NOTIFY changed)
    Q_PROPERTY(QStringList presetLabels READ presetLabels NOTIFY changed)
    Q_PROPERTY(QString firstDayText READ firstDayText NOTIFY changed)
    Q_PROPERTY(QString lastDayText READ lastDayText NOTIFY changed)
    Q_PROPERTY(QString customHint READ customHint NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString staleError READ staleError NOTIFY changed)
    Q_PROPERTY(int view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(int dayStatus READ dayStatus WRITE setDayStatus NOTIFY changed)
    Q_PROPERTY(int method READ method NOTIFY changed)
    Q_PROPERTY(bool rejectedOnly READ rejectedOnly WRITE setRejectedOnly NOTIFY changed)
    Q_PROPERTY(QString shiftLine READ shiftLine NOTIFY changed)
    // The person's shift for its badge: {name, color}, empty before the book is known.
    Q_PROPERTY(QVariantMap shift READ shift NOTIFY changed)
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(QVariantMap arrival READ arrival NOTIFY changed)
    Q_PROPERTY(QVariantMap calendar READ calendar NOTIFY changed)
    Q_PROPERTY(bool showShiftColumn READ showShiftColumn NOTIFY changed)
    Q_PROPERTY(QString truncatedNote READ truncatedNote NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(QString exportTitle READ exportTitle NOTIFY changed)
    Q_PROPERTY(DayRecordModel* records READ records CONSTANT)
    Q_PROPERTY(ScanTableModel* scans READ scans CONSTANT)

public:
    // Passed to the source as its limit on loaded events; when more exist, the truncated note asks
    // for a shorter period.
    static constexpr int eventCap = 3000;
    // Index of the last preset label; choosePreset refuses it and chooseCustomText sets it.
    static constexpr int customPreset = 4;

    explicit UserAttendancePanelModel(QObject* parent = nullptr);
    ~UserAttendancePanelModel() override;

    QString employeeNo() const { return _employeeNo; }
    void setEmployeeNo(const QString& employeeNo);
    QString personName() const { return _personName; }
    void setPersonName(const QString& name);
    QDateTime accessStart() const { return _accessStart; }
    void setAccessStart(const QDateTime& start);
    int preset() const { return _preset; }
    QStringList presetLabels() const;
    // Both day texts use the ISO form yyyy-MM-dd.
    QString firstDayText() const { return _period.first.toString(Qt::ISODate); }
    QString lastDayText() const { return _period.last.toString(Qt::ISODate); }
    QString customHint() const;
    // True once events have been loaded or shown, even if the list is empty.
    bool loaded() const { return _source.events().has_value(); }
    QString staleError() const { return _source.staleError(); }
    int view() const { return _view; }
    void setView(int view);
    // -1 all days, else a DayStatus.
    int dayStatus() const { return _dayStatus ? int(*_dayStatus) : -1; }
    void setDayStatus(int status);
    // -1 when no method filter is set, otherwise the AccessMethod value.
    int method() const { return _method ? int(*_method) : -1; }
    bool rejectedOnly() const { return _rejectedOnly; }
    void setRejectedOnly(bool on);
    QString shiftLine() const;
    QVariantMap shift() const;
    QVariantList figures() const { return _figures; }
    QVariantMap arrival() const { return _arrival; }
    QVariantMap calendar() const { return _calendar; }
    bool showShiftColumn() const;
    QString truncatedNote() const;
    // True only after a rebuild that had both events and a book.
    bool canExport() const { return _record != nullptr; }
    QString exportTitle() const;
    // The models are members of the panel, so these pointers stay valid as long as the panel
    // exists.
    DayRecordModel* records() { return &_records; }
    ScanTableModel* scans() { return &_scans; }
    const attendance::Period& period() const { return _period; }

    QCoro::Task<> reload();
    // Starts reload without awaiting it.
    void load() override { reload(); }
    Q_INVOKABLE void choosePreset(int preset);
    Q_INVOKABLE bool chooseCustomText(const QString& first, const QString& last);
    Q_INVOKABLE void toggleMethod(int method);
    Q_INVOKABLE QVariant exportSource() const;

    // For tests that feed the panel without a terminal.
    void showEvents(std::vector<AccessEvent> events, bool truncated);
    void useBook(ShiftBook& book);

private:
    // Replaces the rows unless a caller asks the views to keep their place.
    void _rebuild(RowsModel::Update update = RowsModel::Update::replace);
    std::vector<AccessEvent> _viewScans() const;

    QString _employeeNo;
    QString _personName;
    QDateTime _accessStart;
    // Starts at the 30-day preset, matching the period the constructor sets.
    int _preset = 1;
    attendance::Period _period;
    // Declared after _period and built with the panel and the event cap; the constructor connects
    // to its signals.
    AttendanceSource _source{*this, eventCap};
    int _view = 0;
    std::optional<DayStatus> _dayStatus;
    std::optional<AccessMethod> _method;
    bool _rejectedOnly = false;
    // Null until a rebuild with events and a book; canExport and exportSource read it.
    std::unique_ptr<UserAttendance> _record;
    // The figure, arrival and calendar values are rebuilt together and cleared together.
    QVariantList _figures;
    QVariantMap _arrival;
    QVariantMap _calendar;
    DayRecordModel _records;
    ScanTableModel _scans;
};
