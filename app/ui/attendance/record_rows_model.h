#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <vector>

// What the views of the attendance tables bind to besides the rows.
class RowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    // A new period or filter replaces the rows, and the reader starts at the top; the same list
    // moved on (scans as they happen) keeps the reader's place.
    enum class Update { replace, keepPlace };

signals:
    void countChanged();
};

// A table over a list of records. Texts are made when a row is shown, so a period of a hundred
// thousand scans costs one copy of its records, not a hundred thousand rows of text.
template <class Record>
class RecordRowsModel : public RowsModel {
public:
    using RowsModel::RowsModel;

    // With `keepPlace`, the rows the old and new lists share at their start and at their end
    // stay, and only those between are removed, inserted or changed: a table that gains a few
    // scans at its top keeps the reader's place and current row. Comparing costs a pass over the
    // rows, which a replacement does not need.
    void setRows(std::vector<Record> rows, Update update = Update::replace)
    {
        const qsizetype before = qsizetype(_rows.size());
        const qsizetype after = qsizetype(rows.size());
        qsizetype head = 0;
        qsizetype tail = 0;
        if (update == Update::keepPlace) {
            while (head < before && head < after && _rows[size_t(head)] == rows[size_t(head)])
                ++head;
            while (tail < before - head && tail < after - head &&
                   _rows[size_t(before - 1 - tail)] == rows[size_t(after - 1 - tail)])
                ++tail;
        }
        if (head == 0 && tail == 0) {
            beginResetModel();
            _rows = std::move(rows);
            endResetModel();
        } else {
            _replace(head, before - tail, std::move(rows), after - tail);
        }
        if (before != after)
            emit countChanged();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(_rows.size());
    }

protected:
    // The record of a valid index of this model, else none.
    const Record* recordAt(const QModelIndex& index) const
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &_rows[size_t(index.row())];
    }

private:
    // Puts rows[from, rowsEnd) in place of _rows[from, end): changed in place when as many.
    void _replace(qsizetype from, qsizetype end, std::vector<Record> rows, qsizetype rowsEnd)
    {
        if (end == rowsEnd) {
            std::move(rows.begin() + from, rows.begin() + end, _rows.begin() + from);
            if (end > from)
                emit dataChanged(index(int(from)), index(int(end - 1)));
            return;
        }
        if (end > from) {
            beginRemoveRows({}, int(from), int(end - 1));
            _rows.erase(_rows.begin() + from, _rows.begin() + end);
            endRemoveRows();
        }
        if (rowsEnd > from) {
            beginInsertRows({}, int(from), int(rowsEnd - 1));
            _rows.insert(_rows.begin() + from, std::make_move_iterator(rows.begin() + from),
                         std::make_move_iterator(rows.begin() + rowsEnd));
            endInsertRows();
        }
    }

    std::vector<Record> _rows;
};
