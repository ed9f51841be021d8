#pragma once

#include "app/ui/shift_book_view_model.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

// Puts people on a shift, for good or for a date range, or back on the default shift.
class AssignShiftModel : public ShiftBookViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList people READ people WRITE setPeople NOTIFY changed)
    // Preselected shift; "" preselects the default shift.
    Q_PROPERTY(QString preselect READ preselect WRITE setPreselect NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    // The chosen entry's id; "" is "Follow the default shift".
    Q_PROPERTY(QString choice READ choice WRITE setChoice NOTIFY changed)
    Q_PROPERTY(bool ranged READ ranged WRITE setRanged NOTIFY changed)
    Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
    Q_PROPERTY(QString toText READ toText NOTIFY changed)
    Q_PROPERTY(QString fromIso READ fromIso NOTIFY changed)
    Q_PROPERTY(QString toIso READ toIso NOTIFY changed)
    Q_PROPERTY(int firstYear READ firstYear CONSTANT)
    Q_PROPERTY(int lastYear READ lastYear CONSTANT)
    Q_PROPERTY(bool canAssign READ canAssign NOTIFY changed)

public:
    using ShiftBookViewModel::ShiftBookViewModel;
    void attach(ShiftBook* book) override;

    QStringList people() const { return _people; }
    void setPeople(const QStringList& people);
    QString preselect() const { return _preselect; }
    void setPreselect(const QString& id);
    QString title() const;
    QVariantList options() const;
    QString choice() const { return _choice; }
    void setChoice(const QString& id);
    bool ranged() const { return _ranged; }
    void setRanged(bool on);
    QString fromText() const;
    QString toText() const;
    QString fromIso() const;
    QString toIso() const;
    int firstYear() const;
    int lastYear() const;
    Q_INVOKABLE void pickDay(bool to, int year, int month, int day);
    bool canAssign() const { return !_ranged || _from || _to; }

    // Resolves through `finished`: true once stored, false with `refusal` set when refused.
    Q_INVOKABLE void assign();

signals:
    void finished(bool stored, const QString& refusal);

private:
    QCoro::Task<> _assign();
    QDate _today() const;

    QStringList _people;
    QString _preselect;
    QString _choice;
    QString _beforeRange; // the shift chosen before the range hid "Follow the default shift"
    bool _ranged = false;
    std::optional<QDate> _from;
    std::optional<QDate> _to;
};
