/*
 * Holds every loaded person and exposes as model rows only the indexes that pass the filter chip,
 * the shift chip and the search. setPeople caches lower-cased search keys and each person's status
 * at the given time, in a vector parallel to the people. Every setter that can change the result
 * calls _recompute, which rebuilds the list of visible indexes. _recompute then either resets the
 * model or, when the rows are unchanged, only refreshes their data. Row r always shows
 * _people[_visible[r]].
 */
#include "app/pages/users/user_list_model.h"

#include "app/pages/users/user_rules.h"
#include "app/shifts/shift_book.h"

#include <QColor>
#include <QVariantMap>

// The labels are in the same order as the Filter enum, so a label's index is its Filter value. The
// page's setFilter relies on that range, All to Blocked.
const QStringList& UserListModel::filterLabels()
{
    static const QStringList labels{
        QStringLiteral("All"),      QStringLiteral("No face"),  QStringLiteral("No fingerprint"),
        QStringLiteral("No card"),  QStringLiteral("Visitors"), QStringLiteral("Admins"),
        QStringLiteral("Expired"),  QStringLiteral("Blocked"),
    };
    return labels;
}

UserListModel::UserListModel(QObject* parent) : QAbstractListModel(parent) {}

// Status is worked out once here at the given time. The Expired filter and the status role use
// this cached value, not the clock. _keys[i] always belongs to _people[i].
void UserListModel::setPeople(std::vector<PersonRecord> people, QDateTime now)
{
    _people = std::move(people);
    _now = std::move(now);
    _keys.clear();
    _keys.reserve(_people.size());
    for (const auto& person : _people)
        _keys.push_back({person.name.toLower(), person.employeeNo.toLower(), person.status(_now)});
    _recompute();
}

// A linear search that returns the first match. The pointer points into _people and is only good
// until the next setPeople.
const PersonRecord* UserListModel::find(const QString& employeeNo) const
{
    for (const auto& person : _people)
        if (person.employeeNo == employeeNo)
            return &person;
    return nullptr;
}

// With no counts, HasCard is false for everyone and the NoCard filter lets nobody pass.
void UserListModel::setCardCounts(std::optional<QHash<QString, int>> counts)
{
    _cards = std::move(counts);
    _recompute();
}

void UserListModel::setShiftBook(const ShiftBook* book)
{
    _book = book;
    _recompute();
}

// The shift of the day or the shift list may have changed, which affects the shift filter and the
// badge roles.
void UserListModel::shiftsChanged()
{
    _recompute();
}

void UserListModel::setQuery(const QString& query)
{
    // Trimmed and lower-cased before the comparison, so "  Ann " and "ann" count as the same query
    // and do not trigger a recompute.
    const QString q = query.trimmed().toLower();
    if (q == _query)
        return;
    _query = q;
    _recompute();
}

void UserListModel::setFilter(Filter filter)
{
    if (filter == _filter)
        return;
    _filter = filter;
    _recompute();
}

void UserListModel::setShiftFilter(const QString& shiftId)
{
    if (shiftId == _shiftFilter)
        return;
    _shiftFilter = shiftId;
    _recompute();
}

// Reads "12 people" when every person is visible and "3 of 12" otherwise. An empty list reads "0
// people".
QString UserListModel::countText() const
{
    if (_visible.size() == _people.size())
        return QString::number(_people.size()) + QStringLiteral(" people");
    return QString::number(_visible.size()) + QStringLiteral(" of ")
        + QString::number(_people.size());
}

bool UserListModel::showShifts() const
{
    // Badges show only when there is a choice: two or more shifts.
    return _book && _book->shifts().size() > 1;
}

QString UserListModel::employeeNoAt(int row) const
{
    // A row outside the visible range gives an empty string.
    if (row < 0 || row >= int(_visible.size()))
        return {};
    return _people[size_t(_visible[size_t(row)])].employeeNo;
}

// Checks the filter chip first, then the shift chip, then the query. For NoCard, a person missing
// from the count hash reads as 0 and passes, but no hash at all fails everyone. Blocked tests the
// user type, not the access status. Admins requires local UI rights on a "normal" user.
bool UserListModel::_passes(int index, const QString& q) const
{
    const PersonRecord& person = _people[size_t(index)];
    const Keys& keys = _keys[size_t(index)];
    switch (_filter) {
    case All:
        break;
    case NoFace:
        if (person.numOfFace != 0)
            return false;
        break;
    case NoFinger:
        if (person.numOfFP != 0)
            return false;
        break;
    case NoCard:
        if (!_cards || _cards->value(person.employeeNo) > 0)
            return false;
        break;
    case Visitors:
        if (person.userType != QLatin1String("visitor"))
            return false;
        break;
    case Admins:
        if (!person.localUIRight || person.userType != QLatin1String("normal"))
            return false;
        break;
    case Expired:
        if (keys.status != AccessStatus::expired)
            return false;
        break;
    case Blocked:
        if (person.userType != QLatin1String("blackList"))
            return false;
        break;
    }
    // An empty shift filter means any shift. With no book or no shifts, _shiftIdOf is empty, so a
    // non-empty filter then hides everyone.
    if (!_shiftFilter.isEmpty() && _shiftIdOf(person) != _shiftFilter)
        return false;
    return q.isEmpty() || keys.name.contains(q) || keys.employeeNo.contains(q);
}

QString UserListModel::_shiftIdOf(const PersonRecord& person) const
{
    if (!_book || _book->shifts().empty())
        return {};
    return _book->shiftFor(person.employeeNo, _now.date()).id;
}

// Rebuilds the visible indexes from scratch. When they match the old ones, the rows are kept and
// dataChanged is emitted over all of them, because card or shift data may differ. Otherwise the
// model is reset. countsChanged is emitted in both cases.
void UserListModel::_recompute()
{
    std::vector<int> visible;
    visible.reserve(_people.size());
    for (int i = 0; i < int(_people.size()); ++i)
        if (_passes(i, _query))
            visible.push_back(i);
    if (visible == _visible) {
        // Same rows; their card icons or shift badges may still have changed.
        if (!_visible.empty())
            emit dataChanged(index(0), index(int(_visible.size()) - 1));
        emit countsChanged();
        return;
    }
    beginResetModel();
    _visible = std::move(visible);
    endResetModel();
    emit countsChanged();
}

int UserListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_visible.size());
}

QVariant UserListModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes that are invalid or belong to a parent, before the row is used to index
    // _visible.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const size_t at = size_t(_visible[size_t(index.row())]);
    const PersonRecord& person = _people[at];
    switch (role) {
    case EmployeeNoRole:
        return person.employeeNo;
    case NameRole:
    case Qt::DisplayRole:
        return user_rules::displayName(person.name);
    case DetailRole:
        return QString(QStringLiteral("ID ") + person.employeeNo + QStringLiteral(" · ")
                       + user_rules::levelText(person));
    case PersonRole:
        return QVariantMap{
            {QStringLiteral("employeeNo"), person.employeeNo},
            {QStringLiteral("name"), person.name},
            {QStringLiteral("numOfFace"), person.numOfFace},
            {QStringLiteral("faceURL"), person.faceURL.value_or(QString())},
        };
    case HasFaceRole:
        return person.numOfFace > 0;
    case HasFingerRole:
        return person.numOfFP > 0;
    case HasCardRole:
        return _cards && _cards->value(person.employeeNo) > 0;
    case StatusRole:
        return int(_keys[at].status);
    // Both roles share one check. A hidden badge returns an empty string or an invalid QColor
    // rather than an empty QVariant.
    case ShiftNameRole:
    case ShiftColorRole: {
        // Only people on the normal schedule wear a badge, and only when there is a choice.
        if (!showShifts() || person.userType != QLatin1String("normal"))
            return role == ShiftNameRole ? QVariant(QString()) : QVariant(QColor());
        const Shift& shift = _book->shiftFor(person.employeeNo, _now.date());
        return role == ShiftNameRole ? QVariant(shift.name) : QVariant(QColor::fromRgba(shift.color));
    }
    default:
        return {};
    }
}

// The names QML delegates use to read each role.
QHash<int, QByteArray> UserListModel::roleNames() const
{
    return {
        {EmployeeNoRole, "employeeNo"}, {NameRole, "name"},
        {DetailRole, "detail"},         {PersonRole, "person"},
        {HasFaceRole, "hasFace"},       {HasFingerRole, "hasFinger"},
        {HasCardRole, "hasCard"},       {StatusRole, "status"},
        {ShiftNameRole, "shiftName"},   {ShiftColorRole, "shiftColor"},
    };
}
