/*
 * Holds the export dialog's choices for QML and runs the save. A page hands over an ExportSource
 * through takeSource or setSource; format (0 or 1) and content (0 to 2) pick the file type and
 * which tables tables() builds. save() writes those tables under baseName() into the save folder,
 * keeps the first written path and has the file manager show it selected. Every state change goes
 * out through the one changed signal, which all the properties notify on.
 */
#include "app/screens/export/attendance_export_dialog.h"

#include "app/export/attendance_exporter.h"
#include "app/export/attendance_tables.h"
#include "app/platform/app_services.h"
#include "app/error_text.h"

#include <QPointer>
#include <QScopeGuard>

AttendanceExportDialogModel::AttendanceExportDialogModel(QObject* parent) : QObject(parent) {}

void AttendanceExportDialogModel::setSource(ExportSource source)
{
    _source = std::move(source);
    emit changed();
}

void AttendanceExportDialogModel::takeSource(const QVariant& source)
{
    setSource(source.value<ExportSource>());
}

QString AttendanceExportDialogModel::countsText() const
{
    // With 120 scans and 30 records this reads "120 scans · 30 daily records".
    return QStringLiteral("%1 scans · %2 daily records")
        .arg(_source.scans.size())
        .arg(_source.records.size());
}

void AttendanceExportDialogModel::setFormat(int format)
{
    // Values outside 0..1 and repeats of the current value are ignored, so changed fires only on a
    // real change.
    if (format == _format || format < 0 || format > 1)
        return;
    _format = format;
    emit changed();
}

void AttendanceExportDialogModel::setContent(int content)
{
    if (content == _content || content < 0 || content > 2)
        return;
    _content = content;
    emit changed();
}

QString AttendanceExportDialogModel::savedText() const
{
    return saved() ? QStringLiteral("Saved to ") + _savedPath : QString();
}

std::vector<ExportTable> AttendanceExportDialogModel::tables() const
{
    std::vector<ExportTable> tables;
    // Content 0 gives only the scans table, 1 only the shift summary, and 2 both, scans first.
    if (_content != 1)
        tables.push_back(scansTable(_source.scans));
    if (_content != 0)
        tables.push_back(shiftSummaryTable(_source.records));
    return tables;
}

QString AttendanceExportDialogModel::baseName() const
{
    return exportBaseName(_source.suffix, _source.first, _source.last);
}

void AttendanceExportDialogModel::saveFile()
{
    save();
}

QCoro::Task<> AttendanceExportDialogModel::save()
{
    // A second call while a save is running returns at once, so a double click writes only once.
    if (_saving)
        co_return;
    QPointer<AttendanceExportDialogModel> self(this);
    _saving = true;
    _errorText.clear();
    _savedPath.clear();
    emit changed();
    // Runs on every exit, including the early returns and the catch. Its changed signal is also
    // what publishes _errorText and _savedPath, since neither is announced where it is set.
    const auto finish = qScopeGuard([self] {
        if (self) {
            self->_saving = false;
            emit self->changed();
        }
    });
    // Files are written whole and renamed into place in the save folder, so a failed save
    // never leaves half a file where the operator looks.
    const QString folder = AppServices::instance().locations->saveFolder();
    const ExportFormat format = _format == 0 ? ExportFormat::excel : ExportFormat::csv;
    QStringList paths;
    try {
        // The task is created inside the try so that errors thrown while starting the write and
        // while awaiting it are both caught.
        auto writing = AttendanceExporter::write(baseName(), format, tables(), folder);
        paths = co_await writing;
    } catch (const std::exception& e) {
        if (self)
            _errorText = QStringLiteral("Could not save the file: ") + describeError(e, {});
        co_return;
    }
    // An empty path list leaves neither an error nor saved text.
    if (!self || paths.isEmpty())
        co_return;
    _savedPath = paths.first();
    AppServices::instance().fileManager->showSelected(_savedPath);
}
