#include "app/export/attendance_exporter.h"

#include "app/export/xlsx_writer.h"
#include "app/platform/whole_file.h"

#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// Names come from the terminal. A spreadsheet program runs a cell that starts with = + - or @
// as a formula, so such a text gets a leading apostrophe; numbers such as -12 stay numbers.
QString defused(const QString& cell)
{
    static const QString triggers = QStringLiteral("=+-@\t\r");
    if (cell.isEmpty() || !triggers.contains(cell.front()))
        return cell;
    bool number = false;
    cell.toDouble(&number);
    return number ? cell : QLatin1Char('\'') + cell;
}

QString csvCell(const QString& text)
{
    const QString cell = defused(text);
    if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) &&
        !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r')))
        return cell;
    QString quoted = cell;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString AttendanceExporter::csvLine(const QStringList& cells)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& cell : cells)
        quoted << csvCell(cell);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

namespace {

// Names come partly from the terminal (a person's name); they must not reach another folder or
// hold characters that Windows refuses in file names.
QString safeFileName(QString name)
{
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    return name;
}

} // namespace

QString AttendanceExporter::csv(const ExportTable& table)
{
    QString text = csvLine(table.headers);
    for (const QStringList& row : table.rows)
        text += csvLine(row);
    return text;
}

QByteArray AttendanceExporter::csvBytes(const ExportTable& table)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + csv(table).toUtf8();
}

QByteArray AttendanceExporter::xlsx(const std::vector<ExportTable>& tables)
{
    return xlsx::package(tables);
}

QString AttendanceExporter::defaultFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                               : downloads;
}

QCoro::Task<QStringList> AttendanceExporter::write(QString baseName, ExportFormat format,
                                                   std::vector<ExportTable> tables, QString folder)
{
    const QDir dir(folder.isEmpty() ? defaultFolder() : folder);
    QStringList paths;
    if (format == ExportFormat::excel) {
        // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
        QFuture<QByteArray> building =
            QtConcurrent::run([tables = std::move(tables)] { return xlsx(tables); });
        const QByteArray bytes = co_await building;
        paths << dir.filePath(safeFileName(baseName + QStringLiteral(".xlsx")));
        writeWholeFile(paths.back(), bytes);
        co_return paths;
    }
    for (const ExportTable& table : tables) {
        QString name = baseName;
        if (tables.size() > 1)
            name += QLatin1Char('_') + table.name;
        paths << dir.filePath(safeFileName(name + QStringLiteral(".csv")));
        writeWholeFile(paths.back(), csvBytes(table));
    }
    co_return paths;
}
