#pragma once

#include "app/ui/view_model.h"
#include "app/ui/attendance/attendance_presets.h"
#include "app/ui/attendance/attendance_source.h"
#include "app/ui/attendance/attendance_table_models.h"
#include "app/shifts/attendance_stats.h"
#include "app/ui/controls/control_rules.h"

#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ShiftBook;

// The Attendance page: the terminal's scans over a chosen period, filtered, as every scan or
// one line per person and shift day, with the period's figures. A failed reload keeps what is
// on show; only a page with nothing loaded shows the error.
class AttendancePageModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int preset READ preset NOTIFY changed)
    Q_PROPERTY(QStringList presetLabels READ presetLabels NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // The range picker starts from the current period, written yyyy-MM-dd.
    Q_PROPERTY(QString firstDayText READ firstDayText NOTIFY changed)
    Q_PROPERTY(QString lastDayText READ lastDayText NOTIFY changed)
    Q_PROPERTY(QString customHint READ customHint NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString staleError READ staleError NOTIFY changed)
    Q_PROPERTY(int view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(int method READ method NOTIFY changed)
    Q_PROPERTY(bool identifiedOnly READ identifiedOnly WRITE setIdentifiedOnly NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString shiftId READ shiftId NOTIFY changed)
    Q_PROPERTY(QVariantList shiftChips READ shiftChips NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString truncatedNote READ truncatedNote NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(ScanTableModel* scans READ scans CONSTANT)
    Q_PROPERTY(SummaryTableModel* summary READ summary CONSTANT)

public:
    static constexpr int eventCap = 5000;

    explicit AttendancePageModel(QObject* parent = nullptr);
    ~AttendancePageModel() override;

    int preset() const { return _preset; }
    QStringList presetLabels() const { return attendance::presetLabels(_preset, _period); }
    QString subtitle() const { return attendance::rangeText(_period); }
    QDate firstDay() const { return _period.first; }
    QDate lastDay() const { return _period.last; }
    QString firstDayText() const { return _period.first.toString(Qt::ISODate); }
    QString lastDayText() const { return _period.last.toString(Qt::ISODate); }
    QString customHint() const;
    bool loaded() const { return _source.events().has_value(); }
    QString staleError() const { return _source.staleError(); }
    int view() const { return _view; }
    void setView(int view);
    // -1 when any method goes, else an AccessMethod.
    int method() const { return _filter.method ? int(*_filter.method) : -1; }
    bool identifiedOnly() const { return _filter.identifiedOnly; }
    void setIdentifiedOnly(bool on);
    QString search() const { return _filter.search; }
    void setSearch(const QString& text);
    QString shiftId() const { return _filter.shiftId.value_or(QString()); }
    // One chip per shift when the terminal has more than one; empty otherwise.
    QVariantList shiftChips() const;
    QVariantList tiles() const { return _tiles; }
    QString truncatedNote() const;
    bool canExport() const;
    ScanTableModel* scans() { return &_scans; }
    SummaryTableModel* summary() { return &_summary; }
    const AttendancePeriod* period() const { return _result.get(); }

    QCoro::Task<> reload();
    void load() override;
    // A fixed preset (0-4); Custom goes through chooseCustom.
    Q_INVOKABLE void choosePreset(int preset);
    // The range picker's days (yyyy-MM-dd); a range out of bounds changes nothing.
    Q_INVOKABLE bool chooseCustomText(const QString& first, const QString& last);
    // Tapping a method chip chooses it; tapping the chosen one, or "Any method" (-1), clears it.
    Q_INVOKABLE void toggleMethod(int method);
    Q_INVOKABLE void toggleShift(const QString& id);
    // Hands the period's filtered scans and shift days to the export dialog.
    Q_INVOKABLE QVariant exportSource() const;

    // Loaded events and the book they are judged by, for tests that feed the page without
    // a terminal.
    void showEvents(std::vector<AccessEvent> events, bool truncated);
    void useBook(ShiftBook& book);

private:
    void _choose(int preset, attendance::Period period);
    // New events, book or period: what was evaluated no longer holds.
    void _reevaluate(RowsModel::Update update = RowsModel::Update::replace);
    void _refilter(RowsModel::Update update = RowsModel::Update::replace);
    const AttendanceEvaluation* _evaluation();

    int _preset = 0;
    attendance::Period _period;
    AttendanceSource _source{*this, eventCap};
    int _view = 0;
    AttendanceFilter _filter{.identifiedOnly = true};
    // One per access method asked for since the last load; the other filters only select.
    std::vector<std::unique_ptr<AttendanceEvaluation>> _evaluations;
    std::unique_ptr<AttendancePeriod> _result;
    QVariantList _tiles;
    ScanTableModel _scans;
    SummaryTableModel _summary;
};
