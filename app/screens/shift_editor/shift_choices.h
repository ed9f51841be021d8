#pragma once

#include "app/ui/view_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ShiftBook;

// The shifts a person can be put on, as the shift field and the chooser sheet list them:
// following the default first (it changes with the default), then every shift of the book.
class ShiftChoicesModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)

public:
    explicit ShiftChoicesModel(QObject* parent = nullptr);

    void attach(ShiftBook* book);

    // Entries with id ("" to follow the default), name, line and color.
    QVariantList options() const;
    // What the field shows for a person's own shift ("" or a shift no longer in the book: the
    // default): name, line and color.
    Q_INVOKABLE QVariantMap display(const QString& shiftId) const;

private:
    ShiftBook* _book = nullptr;
    QMetaObject::Connection _watch;
};
