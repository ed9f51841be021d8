#pragma once

#include "app/ui/view_model.h"
#include "app/pages/users/user_list_model.h"
#include "app/ui/controls/control_rules.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>

class IsapiService;
class ShiftBook;

// The Users page: every person on the connected terminal, the search and the chips that narrow
// the list, and the profile of the selected person. A reload keeps the selection while that
// person still exists.
class UsersPageModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserListModel* people READ people CONSTANT)
    // Rows on show: the first page's people while a first load reads the rest.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Everyone the terminal holds is on show: what acts on the whole list waits for it.
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    // The failure of a reload while the list it could not replace stays on show.
    Q_PROPERTY(QString staleError READ staleError NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString shiftFilter READ shiftFilter NOTIFY changed)
    Q_PROPERTY(bool showShiftChips READ showShiftChips NOTIFY changed)
    Q_PROPERTY(QVariantList shiftChips READ shiftChips NOTIFY changed)
    Q_PROPERTY(QString selected READ selected WRITE select NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(int detailTab READ detailTab WRITE setDetailTab NOTIFY changed)
    Q_PROPERTY(QString nextId READ nextId NOTIFY changed)

public:
    explicit UsersPageModel(QObject* parent = nullptr);

    // The terminal and its shift book; QML gets them through the controller.
    void attach(std::shared_ptr<IsapiService> service, ShiftBook* book);

    UserListModel* people() { return &_list; }
    bool loaded() const { return _loaded; }
    bool complete() const { return _loaded && !_partial; }
    QString staleError() const { return _loaded ? errorText() : QString(); }
    QString subtitle() const;
    QStringList filterLabels() const { return UserListModel::filterLabels(); }
    int filter() const { return _list.filter(); }
    void setFilter(int filter);
    QString query() const { return _query; }
    void setQuery(const QString& query);
    QString shiftFilter() const { return _list.shiftFilter(); }
    bool showShiftChips() const { return _list.showShifts(); }
    QVariantList shiftChips() const;
    QString selected() const { return _selected; }
    void select(const QString& employeeNo);
    bool hasSelection() const;
    QVariantMap detail() const;
    int detailTab() const { return _detailTab; }
    void setDetailTab(int tab);
    QString nextId() const;

    // Runs the load; a failed reload keeps the list on show.
    void load() override;
    // Only the card counts (after the cards of a person changed).
    Q_INVOKABLE void reloadCards();
    // A tap on a shift chip: the selected one clears the filter; "" is "Any shift".
    Q_INVOKABLE void tapShift(const QString& shiftId);
    // The record the user form edits, passed through QML unopened; empty when the person is
    // not in the list.
    Q_INVOKABLE QVariant personRecord(const QString& employeeNo) const;
    // Everyone, for the bulk shift assignment, passed through QML unopened.
    Q_INVOKABLE QVariant allPeople() const;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _loadCards();
    QDateTime _now() const;

    ShiftBook* _book = nullptr;
    QMetaObject::Connection _bookWatch;
    UserListModel _list;
    bool _loaded = false;
    bool _partial = false; // the rows on show are the first of a first load still reading
    QString _query;
    QString _selected;
    int _detailTab = 0;
};
