#pragma once

#include "app/export/export_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

// Writes export tables as CSV (one file per table) or as one XLSX workbook.
class AttendanceExporter {
public:
    // The CSV text of one table: quoted where needed, every line ending in CR LF.
    static QString csv(const ExportTable& table);
    // The file bytes: the UTF-8 byte-order mark (spreadsheet programs need it to read UTF-8)
    // followed by csv(table).
    static QByteArray csvBytes(const ExportTable& table);
    // One line of that text, for writers that build it a row at a time.
    static QString csvLine(const QStringList& cells);
    static QByteArray xlsx(const std::vector<ExportTable>& tables);

    // Writes the files into `folder` (by default the Downloads folder, else the temporary
    // folder) and returns their paths in table order. Each file is written whole and then
    // renamed into place, so a failure never leaves a half-written file. The workbook is built
    // in a worker thread.
    static QCoro::Task<QStringList> write(QString baseName, ExportFormat format,
                                          std::vector<ExportTable> tables, QString folder = {});
    static QString defaultFolder();
};
