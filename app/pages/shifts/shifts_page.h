#pragma once

#include "app/isapi/person_record.h"
#include "app/ui/shift_book_view_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>

class IsapiService;

// The Shifts page: one card per shift with its rules and head count, and the actions on shifts.
// Head counts need the terminal's people; without them the cards show "-".
class ShiftsPageModel : public ShiftBookViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool bookLoaded READ bookLoaded NOTIFY changed)
    Q_PROPERTY(bool hasPeople READ hasPeople NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit ShiftsPageModel(QObject* parent = nullptr);

    using ShiftBookViewModel::attach;
    void attach(std::shared_ptr<IsapiService> service, ShiftBook* book);

    bool bookLoaded() const;
    bool hasPeople() const { return !_people.empty(); }
    // Per shift: id, name, color, isDefault, range, summary, rules (texts).
    QVariantList cards() const;
    // The people for the bulk assignment, passed through QML unopened.
    Q_INVOKABLE QVariant people() const;

    // Reads the people for the head counts; the base's error tells why they are missing.
    void load() override;
    Q_INVOKABLE void duplicate(const QString& shiftId);
    Q_INVOKABLE void makeDefault(const QString& shiftId);
    // What the delete flow asks: {refused} for the default shift, else title, count, text and
    // the shifts to move people to ({id, label}, the default first).
    Q_INVOKABLE QVariantMap deletePlan(const QString& shiftId) const;
    // After the operator confirmed; `moveTo` "" when nobody is assigned. Ends with `removed`.
    Q_INVOKABLE void remove(const QString& shiftId, const QString& moveTo);

signals:
    void removed(bool done, const QString& refusal);

private:
    QCoro::Task<> _loadPeople();
    QCoro::Task<> _remove(QString shiftId, std::optional<QString> moveTo);

    std::vector<PersonRecord> _people;
};
