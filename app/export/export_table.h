#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// One table of an export: a sheet of the workbook, or one CSV file.
struct ExportTable {
    QString name; // sheet name, or the CSV file's suffix
    QStringList headers;
    std::vector<QStringList> rows;
    QSet<int> numericColumns; // written as numbers in XLSX when the text is an integer
};

enum class ExportFormat { excel, csv };
