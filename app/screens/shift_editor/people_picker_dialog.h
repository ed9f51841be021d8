#pragma once

#include "app/isapi/person_record.h"
#include "app/ui/shift_book_view_model.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

// Chooses the people of a bulk assignment; blocked people are never offered.
class PeoplePickerModel : public ShiftBookViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(QString continueText READ continueText NOTIFY changed)

public:
    using ShiftBookViewModel::ShiftBookViewModel;

    // The people to offer, in the terminal's order.
    void setPeople(std::vector<PersonRecord> people);
    // The same, as the Users or Shifts page hands them through QML.
    Q_INVOKABLE void takePeople(const QVariant& people);
    QString query() const { return _query; }
    void setQuery(const QString& query);
    // Entries with employeeNo, name, line and selected.
    QVariantList rows() const;
    int selectedCount() const { return int(_selected.size()); }
    QString continueText() const;
    Q_INVOKABLE void toggle(const QString& employeeNo);
    Q_INVOKABLE void selectShown();
    Q_INVOKABLE void clear();
    // In the order they were selected.
    Q_INVOKABLE QStringList selected() const { return _selected; }

private:
    std::vector<const PersonRecord*> _shown() const;

    std::vector<PersonRecord> _people;
    QString _query;
    QStringList _selected;
};
