#pragma once

#include "app/ui/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class ShiftBook;

// "n person" or "n people".
QString peopleLabel(int count);

// Base of the shift dialogs: the terminal's book, reached through the controller.
class ShiftBookViewModel : public ViewModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShiftBookViewModel(QObject* parent = nullptr);
    virtual void attach(ShiftBook* book);

protected:
    ShiftBook* _book = nullptr;

private:
    QMetaObject::Connection _watch;
};
