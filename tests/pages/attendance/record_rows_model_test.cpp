#include "app/ui/attendance/record_rows_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class NumberRows : public RecordRowsModel<int> {
public:
    QVariant data(const QModelIndex& index, int) const override
    {
        const int* row = recordAt(index);
        return row ? QVariant(*row) : QVariant();
    }

    std::vector<int> rows() const
    {
        std::vector<int> all;
        for (int i = 0; i < rowCount(); ++i)
            all.push_back(data(index(i), Qt::DisplayRole).toInt());
        return all;
    }
};

// What a view is told decides whether it keeps its place: rows inserted above it keep the
// reader where they were, a reset sends them to the top. A list moved on keeps the place; a
// replaced one (another period or filter) starts at the top even where rows are shared.
TEST(RecordRowsModelTest, TellsTheViewOnlyWhatChanged)
{
    using Update = RowsModel::Update;
    struct Case {
        const char* what;
        std::vector<int> next;
        Update update;
        // "reset", or each change, removal and insertion as "~first..last", "-first..last" and
        // "+first..last"
        QString told;
    };
    const Case cases[] = {
        {"scans arrive at the top", {8, 9, 1, 2, 3}, Update::keepPlace, QStringLiteral("+0..1")},
        {"one row changes in the middle", {1, 5, 3}, Update::keepPlace, QStringLiteral("~1..1")},
        {"two rows become one", {1, 6}, Update::keepPlace, QStringLiteral("-1..2 +1..1")},
        {"a row is added in the middle", {1, 2, 7, 3}, Update::keepPlace, QStringLiteral("+2..2")},
        {"the last row goes", {1, 2}, Update::keepPlace, QStringLiteral("-2..2")},
        {"nothing changes", {1, 2, 3}, Update::keepPlace, QString()},
        {"nothing shared", {7, 8}, Update::keepPlace, QStringLiteral("reset")},
        {"another filter", {8, 9, 1, 2, 3}, Update::replace, QStringLiteral("reset")},
    };
    for (const Case& c : cases) {
        NumberRows model;
        model.setRows({1, 2, 3});
        QStringList told;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { told << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
            told << QStringLiteral("-%1..%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
            told << QStringLiteral("+%1..%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& first, const QModelIndex& last) {
            told << QStringLiteral("~%1..%2").arg(first.row()).arg(last.row());
        });
        QSignalSpy counted(&model, &RowsModel::countChanged);
        model.setRows(c.next, c.update);
        EXPECT_EQ(model.rows(), c.next) << c.what;
        EXPECT_EQ(told.join(QLatin1Char(' ')), c.told) << c.what;
        EXPECT_EQ(counted.size(), c.next.size() == 3 ? 0 : 1) << c.what;
    }
}

} // namespace
