#pragma once

#include "app/isapi/person_record.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class ShiftBook;

// The people of the Users page that pass the search, the filter chip and the shift chip, in the
// terminal's order. The list keeps every person; only the visible rows are model rows, so
// delegates are made for what is on screen.
class UserListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Users page")
    Q_PROPERTY(int total READ total NOTIFY countsChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY countsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countsChanged)

public:
    // The filter chips, in the order they are shown.
    enum Filter { All, NoFace, NoFinger, NoCard, Visitors, Admins, Expired, Blocked };
    Q_ENUM(Filter)

    enum Role {
        EmployeeNoRole = Qt::UserRole + 1,
        NameRole,
        DetailRole,
        PersonRole,
        HasFaceRole,
        HasFingerRole,
        HasCardRole,
        StatusRole,
        ShiftNameRole,
        ShiftColorRole,
    };

    static const QStringList& filterLabels();

    explicit UserListModel(QObject* parent = nullptr);

    void setPeople(std::vector<PersonRecord> people, QDateTime now);
    const std::vector<PersonRecord>& people() const { return _people; }
    const PersonRecord* find(const QString& employeeNo) const;
    // None until the terminal answered: the "No card" chip then lets nobody pass.
    void setCardCounts(std::optional<QHash<QString, int>> counts);
    const std::optional<QHash<QString, int>>& cardCounts() const { return _cards; }
    // The book whose shift of the day the badges show and the shift chip matches; badges show
    // only while it holds more than one shift.
    void setShiftBook(const ShiftBook* book);
    void shiftsChanged();

    void setQuery(const QString& query);
    void setFilter(Filter filter);
    void setShiftFilter(const QString& shiftId);
    Filter filter() const { return _filter; }
    const QString& shiftFilter() const { return _shiftFilter; }

    int total() const { return int(_people.size()); }
    int visibleCount() const { return int(_visible.size()); }
    QString countText() const;
    bool showShifts() const;
    // The employee number on a visible row.
    Q_INVOKABLE QString employeeNoAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countsChanged();

private:
    // What the search compares against, lower-cased once per load.
    struct Keys {
        QString name;
        QString employeeNo;
        AccessStatus status;
    };

    bool _passes(int index, const QString& q) const;
    QString _shiftIdOf(const PersonRecord& person) const;
    void _recompute();

    std::vector<PersonRecord> _people;
    std::vector<Keys> _keys;
    std::vector<int> _visible;
    std::optional<QHash<QString, int>> _cards;
    const ShiftBook* _book = nullptr;
    QDateTime _now;
    QString _query;
    Filter _filter = All;
    QString _shiftFilter;
};
