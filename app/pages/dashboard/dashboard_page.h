#pragma once

#include "app/ui/view_model.h"
#include "app/shifts/analytics.h"
#include "app/ui/controls/control_rules.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ShiftBook;

// The Dashboard page: loads one data set of the connected terminal for the chosen period and
// shows its figures. It reloads silently every five minutes; a failed reload while figures are
// on show leaves them as they were and says so beside them.
class DashboardPageModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    // The failure of a reload while the figures it could not replace stay on show.
    Q_PROPERTY(QString staleError READ staleError NOTIFY changed)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY changed)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY changed)
    Q_PROPERTY(int peopleTab READ peopleTab WRITE setPeopleTab NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
    // Every section of the page (tiles, charts, lists, notes), rebuilt with each change.
    Q_PROPERTY(QVariantMap content READ content NOTIFY changed)

public:
    static constexpr int eventCap = 5000;
    static constexpr int refreshSeconds = 300;

    explicit DashboardPageModel(QObject* parent = nullptr);
    ~DashboardPageModel() override;

    bool hasData() const { return _data.has_value(); }
    QString staleError() const { return hasData() ? errorText() : QString(); }
    int period() const { return _period; }
    int periodIndex() const;
    // Choosing a period loads it.
    void setPeriod(int days);
    int peopleTab() const { return _peopleTab; }
    void setPeopleTab(int tab);
    QString subtitle() const;
    QString updatedText() const;
    QVariantMap content() const { return _content; }

    // Loads a new data set; a load while one runs does nothing.
    QCoro::Task<> reload(bool silent = false);
    void load() override { _start(false); }
    // Opens the Attendance page ("See all").
    Q_INVOKABLE void openAttendance();

private:
    void _start(bool silent);
    ShiftBook* _shiftBook();
    void _rebuild();
    // Scans as they happen join the figures on show.
    void _takeLive(const std::vector<AccessEvent>& events);

    QTimer _refresh;
    QPointer<ShiftBook> _book;
    std::optional<Overview> _data;
    std::unique_ptr<Analytics> _analytics;
    QVariantMap _content;
    int _period = 7;
    int _peopleTab = 0;
};
