/*
 * Chooses people for a bulk shift assignment. setPeople keeps everyone whose userType isn't
 * "blackList", and _shown() narrows them by the query. rows() turns the result into QML entries
 * with each person's current shift. toggle, selectShown and clear edit the selected employee
 * numbers, which stay in selection order.
 */
#include "app/screens/shift_editor/people_picker_dialog.h"

#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"

#include <QVariantMap>

void PeoplePickerModel::setPeople(std::vector<PersonRecord> people)
{
    // The list is cleared first, so a second call replaces it rather than appending.
    _people.clear();
    for (auto& person : people)
        if (person.userType != QLatin1String("blackList"))
            _people.push_back(std::move(person));
    emit changed();
}

void PeoplePickerModel::takePeople(const QVariant& people)
{
    setPeople(people.value<std::vector<PersonRecord>>());
}

void PeoplePickerModel::setQuery(const QString& query)
{
    _query = query;
    emit changed();
}

std::vector<const PersonRecord*> PeoplePickerModel::_shown() const
{
    // The query is trimmed and lowercased, then matched as a substring of name or employee number.
    // For example, "  ab " matches "Abel". An empty query shows everyone.
    const QString q = _query.trimmed().toLower();
    // The pointers point into _people and stay valid only until the next setPeople.
    std::vector<const PersonRecord*> shown;
    for (const PersonRecord& person : _people)
        if (q.isEmpty() || person.name.toLower().contains(q) || person.employeeNo.toLower().contains(q))
            shown.push_back(&person);
    return shown;
}

QVariantList PeoplePickerModel::rows() const
{
    const QDate today = AppServices::instance().clock->now().date();
    QVariantList rows;
    for (const PersonRecord* person : _shown()) {
        QString line = QStringLiteral("ID ") + person->employeeNo;
        // The shift part is added only when the book has shifts. It is the shift that applies
        // today.
        if (_book && !_book->shifts().empty())
            line += QStringLiteral(" · ") + _book->shiftFor(person->employeeNo, today).name;
        rows.append(QVariantMap{
            {QStringLiteral("employeeNo"), person->employeeNo},
            {QStringLiteral("name"), person->name.isEmpty() ? person->employeeNo : person->name},
            {QStringLiteral("line"), line},
            {QStringLiteral("selected"), _selected.contains(person->employeeNo)},
        });
    }
    return rows;
}

QString PeoplePickerModel::continueText() const
{
    return QStringLiteral("Continue (") + QString::number(_selected.size()) + u')';
}

void PeoplePickerModel::toggle(const QString& employeeNo)
{
    // removeOne returns false when the number is absent, so one call either removes it or adds it.
    if (!_selected.removeOne(employeeNo))
        _selected.append(employeeNo);
    emit changed();
}

void PeoplePickerModel::selectShown()
{
    for (const PersonRecord* person : _shown())
        if (!_selected.contains(person->employeeNo))
            _selected.append(person->employeeNo);
    emit changed();
}

void PeoplePickerModel::clear()
{
    _selected.clear();
    emit changed();
}
