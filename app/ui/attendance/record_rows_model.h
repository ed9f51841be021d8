#pragma once

#include <QAbstractListModel>

#include <vector>

// What the views of the attendance tables bind to besides the rows.
class RowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

signals:
    void countChanged();
};

// A table over a list of records, replaced whole. Texts are made when a row is shown, so a
// period of a hundred thousand scans costs one copy of its records, not a hundred thousand rows
// of text.
template <class Record>
class RecordRowsModel : public RowsModel {
public:
    using RowsModel::RowsModel;

    void setRows(std::vector<Record> rows)
    {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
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
    std::vector<Record> _rows;
};
