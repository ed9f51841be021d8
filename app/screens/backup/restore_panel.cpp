/*
 * Drives the restore screen through its phases. openFile reads and parses a backup file, asks the
 * terminal which employee numbers it already holds and its serial, and lands in Preview; run hands
 * snapshots of the archive, options and existing ids to a RestoreService job, forwards its
 * progress to JobProgress and ends in Done or Failed. New and existing counts come from comparing
 * the archive's employee numbers with the fetched set, and feed both the preview rows and the
 * confirmation text. Both coroutines re-check a QPointer after every await, so a model destroyed
 * mid-job is never touched, and the shared cancel token lets cancel and the destructor stop a
 * running write.
 */
#include "app/screens/backup/restore_panel.h"

#include "app/backup/zip_codec.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/error_text.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace {

QVariantMap figure(const QString& label, const QString& value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Counts are formatted as plain decimal text so every row value reaching QML is a string.
QVariantMap figure(const QString& label, qsizetype value)
{
    return figure(label, QString::number(value));
}

QString people(int n)
{
    // Only exactly 1 is singular; 0 gives "people".
    return n == 1 ? QStringLiteral("person") : QStringLiteral("people");
}

// Every failure here is a BackupFormatException, which errorText shows as it is instead of the
// generic restore-failure wording.
QByteArray readBackupFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupFormatException(QStringLiteral("The file could not be read."));
    // The size is checked before readAll, so an oversized file is refused without being loaded
    // into memory.
    if (file.size() > ZipLimits().maxTotalBytes)
        throw BackupFormatException(QStringLiteral("This file is larger than any Vantiro backup."));
    QByteArray bytes = file.readAll();
    // readAll reports a read that fails midway only through the device's error state, so it is
    // checked after the read.
    if (file.error() != QFileDevice::NoError)
        throw BackupFormatException(QStringLiteral("The file could not be read."));
    return bytes;
}

} // namespace

RestorePanelModel::RestorePanelModel(QObject* parent) : ViewModel(parent)
{
    connect(this, &ViewModel::controllerChanged, this, [this] {
        // Without a controller the service becomes null, and openFile then refuses to start.
        _service = controller() ? controller()->sharedService() : nullptr;
        emit changed();
    });
}

RestorePanelModel::~RestorePanelModel()
{
    // Only a running restore holds a cancel token, since _run clears it when the job ends either
    // way.
    if (_cancel)
        _cancel->cancel();
}

QString RestorePanelModel::_host() const
{
    return _service ? _service->config().host : QString();
}

void RestorePanelModel::_setPhase(Phase phase)
{
    _phase = phase;
    emit changed();
}

void RestorePanelModel::_fail(std::exception_ptr error)
{
    _error = std::move(error);
    _setPhase(Failed);
}

int RestorePanelModel::_newCount() const
{
    if (!_archive)
        return 0;
    // An entry is new when its employee number is not among the ids fetched from the terminal.
    // Example: 10 entries, 3 of them already on the terminal, gives 7 new and 3 existing.
    return int(std::count_if(_archive->entries.begin(), _archive->entries.end(),
                             [this](const BackupEntry& entry) {
                                 return !_existing.contains(entry.user.employeeNo);
                             }));
}

int RestorePanelModel::_existingCount() const
{
    return _archive ? int(_archive->entries.size()) - _newCount() : 0;
}

QString RestorePanelModel::fileTitle() const
{
    return _fileName.isEmpty() ? QStringLiteral("Backup") : _fileName;
}

QString RestorePanelModel::madeText() const
{
    if (!_archive)
        return {};
    QStringList parts;
    // The date uses a fixed US English locale whatever the system locale is; with no date and no
    // device name the text is empty.
    if (_archive->createdAt)
        parts << QStringLiteral("Made ") +
                     QLocale(QLocale::English, QLocale::UnitedStates)
                         .toString(*_archive->createdAt, QStringLiteral("MMM d, yyyy · HH:mm"));
    if (!_archive->deviceName.isEmpty())
        parts << QStringLiteral("from ") + _archive->deviceName;
    return parts.join(u' ');
}

QVariantList RestorePanelModel::previewRows() const
{
    if (!_archive)
        return {};
    // The first five rows are always shown; shifts and scans are added only when the file holds
    // them.
    QVariantList rows{figure(QStringLiteral("People in the file"), _archive->entries.size()),
                      figure(QStringLiteral("Not on the terminal yet"), _newCount()),
                      figure(QStringLiteral("Already on the terminal"), _existingCount()),
                      figure(QStringLiteral("Face photos"), _archive->faceCount()),
                      figure(QStringLiteral("Cards"), _archive->cardCount())};
    if (_archive->shifts)
        rows << figure(QStringLiteral("Shifts"), qsizetype(_archive->shifts->shifts.size()));
    if (_archive->events > 0)
        rows << figure(QStringLiteral("Scans (archive only)"), _archive->events);
    return rows;
}

QString RestorePanelModel::otherTerminalNotice() const
{
    // Shown only when both serials are known and differ; a missing serial on either side
    // suppresses the notice.
    if (!_archive || !_archive->serial || !_terminalSerial || *_archive->serial == *_terminalSerial)
        return {};
    return QStringLiteral("This backup was made from a different terminal (") +
           (_archive->deviceName.isEmpty() ? QStringLiteral("unknown") : _archive->deviceName) +
           QStringLiteral("). That is fine for moving people to a new terminal, just make sure "
                          "it is what you want.");
}

void RestorePanelModel::setOverwrite(bool on)
{
    _options.overwrite = on;
    emit changed();
}

void RestorePanelModel::setFaces(bool on)
{
    _options.faces = on;
    emit changed();
}

void RestorePanelModel::setFingerprints(bool on)
{
    _options.fingerprints = on;
    emit changed();
}

void RestorePanelModel::setCards(bool on)
{
    _options.cards = on;
    emit changed();
}

void RestorePanelModel::setShifts(bool on)
{
    _options.shifts = on;
    emit changed();
}

bool RestorePanelModel::canReview() const
{
    // A file with no people can still be reviewed when it holds shifts and restoring them is
    // selected.
    return hasPeople() || (fileHasShifts() && _options.shifts);
}

QString RestorePanelModel::confirmText() const
{
    const int added = _newCount();
    const int existing = _existingCount();
    const QString device = _service ? _service->config().name : QString();
    QStringList lines{QStringLiteral("This writes to ") + device + u':',
                      QStringLiteral("• Add %1 new %2").arg(added).arg(people(added))};
    // The line about people already on the terminal appears only when there are some, and its
    // wording follows the overwrite option.
    if (existing > 0)
        lines << (_options.overwrite
                      ? QStringLiteral("• Overwrite %1 %2 already on it").arg(existing).arg(people(existing))
                      : QStringLiteral("• Keep %1 already on it, adding only what they lack")
                            .arg(existing));
    if (_options.shifts && fileHasShifts())
        lines << QStringLiteral("• Replace the shifts in this app with the ones in the backup");
    lines << QString() << QStringLiteral("It cannot be undone from here.");
    return lines.join(u'\n');
}

bool RestorePanelModel::canConfirm() const
{
    // Existing people count as writes only with overwrite on. Example: 0 new, 5 existing,
    // overwrite off gives 0 writes, so confirming is allowed only if a shifts restore is selected.
    const int writes = _newCount() + (_options.overwrite ? _existingCount() : 0);
    return writes > 0 || (_options.shifts && fileHasShifts());
}

QString RestorePanelModel::doneTitle() const
{
    return warnings().isEmpty() ? QStringLiteral("Restore finished")
                                : QStringLiteral("Restore finished with warnings");
}

QVariantList RestorePanelModel::resultRows() const
{
    if (!_result)
        return {};
    const RestoreResult& r = *_result;
    QVariantList rows{figure(QStringLiteral("People added"), r.added)};
    // Uses the overwrite value the run started with, so toggling the option afterwards does not
    // change the summary.
    if (_resultOverwrite)
        rows << figure(QStringLiteral("People overwritten"), r.overwritten);
    if (r.completed > 0)
        rows << figure(QStringLiteral("Completed"), r.completed);
    rows << figure(QStringLiteral("Left as they were"), r.left);
    if (r.failed > 0)
        rows << figure(QStringLiteral("Could not be restored"), r.failed);
    rows << figure(QStringLiteral("Face photos"), r.faces)
         << figure(QStringLiteral("Fingerprints"), r.fingerprints)
         << figure(QStringLiteral("Cards"), r.cards);
    if (r.shiftsRestored)
        rows << figure(QStringLiteral("Shifts"), QStringLiteral("Restored"));
    return rows;
}

QStringList RestorePanelModel::warnings() const
{
    return _result ? _result->warnings : QStringList();
}

QString RestorePanelModel::errorText() const
{
    if (!_error)
        return {};
    // File format errors carry their own message; any other error gets the generic prefix and a
    // description naming the host.
    try {
        std::rethrow_exception(_error);
    } catch (const BackupFormatException& error) {
        return error.message();
    } catch (...) {
    }
    return QStringLiteral("The restore did not finish. ") + describeError(_error, _host());
}

bool RestorePanelModel::partlyRestoredNote() const
{
    // _open clears the writing flag and _run sets it, so the note appears only when the failure
    // came from a run.
    return _error && _failedWhileWriting;
}

QString RestorePanelModel::rerunText() const
{
    return RestoreService::rerunText(_options.overwrite);
}

QUrl RestorePanelModel::startFolder() const
{
    return QUrl::fromLocalFile(AppServices::instance().locations->saveFolder());
}

void RestorePanelModel::openFile(const QUrl& file)
{
    if (busy() || !_service)
        return;
    // Non-local URLs are passed on as their string form. The coroutine is started without being
    // awaited and reports back only through the phase.
    _open(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

QCoro::Task<> RestorePanelModel::_open(QString path)
{
    // The service is held here so it stays alive even if the controller changes during the awaits
    // below.
    const std::shared_ptr<IsapiService> service = _service;
    QPointer<RestorePanelModel> self(this);
    _failedWhileWriting = false;
    _setPhase(Opening);
    try {
        QByteArray bytes = readBackupFile(path);
        QCoro::Task<BackupArchive> opening = BackupArchive::open(std::move(bytes));
        BackupArchive opened = co_await std::move(opening);
        // The model may have been destroyed while awaiting; nothing is touched then.
        if (!self)
            co_return;
        auto archive = std::make_shared<const BackupArchive>(std::move(opened));
        RestoreService job(*service, *controller()->shiftBook(), AppServices::instance().clock);
        const QSet<QString> existing = co_await job.existingIds();
        if (!self)
            co_return;
        const std::optional<QString> serial = co_await job.terminalSerial();
        if (!self)
            co_return;
        // Fields are assigned only after all three awaits succeed, so a failure at any step leaves
        // the previous file's data in place and only moves the phase to Failed.
        _archive = std::move(archive);
        _existing = existing;
        _terminalSerial = serial;
        _fileName = QFileInfo(path).fileName();
        // A fresh file starts with overwrite off and each kind of data selected only when the file
        // holds some of it.
        _options = RestoreOptions{false, fileHasFaces(), fileHasFingerprints(), fileHasCards(),
                                  fileHasShifts()};
        _result.reset();
        _error = nullptr;
        _setPhase(Preview);
    } catch (...) {
        if (self)
            _fail(std::current_exception());
    }
}

void RestorePanelModel::run()
{
    // run starts only from Preview and only when the confirmation has something to write.
    if (_phase != Preview || !canConfirm())
        return;
    _run();
}

QCoro::Task<> RestorePanelModel::_run()
{
    // Everything the job needs is copied up front so option changes during the run cannot affect
    // it.
    const std::shared_ptr<IsapiService> service = _service;
    const std::shared_ptr<const BackupArchive> archive = _archive;
    const RestoreOptions options = _options;
    const QSet<QString> existing = _existing;
    const auto cancel = std::make_shared<BackupCancel>();
    QPointer<RestorePanelModel> self(this);
    _cancel = cancel;
    _progress.reset();
    _result.reset();
    // From here on any failure counts as happening while writing, which turns on the
    // partly-restored note.
    _failedWhileWriting = true;
    _setPhase(Running);
    RestoreService job(*service, *controller()->shiftBook(), AppServices::instance().clock);
    // The callback holds only a QPointer, so progress that arrives after the model is destroyed is
    // dropped.
    const std::function<void(BackupProgress)> onProgress = [self](BackupProgress progress) {
        if (self)
            self->_progress.update(progress);
    };
    try {
        RestoreResult result = co_await job.run(archive, options, cancel, existing, onProgress);
        if (!self)
            co_return;
        // The cancel token is cleared on both outcomes, so neither cancel nor the destructor
        // signals a finished job.
        _cancel.reset();
        _result = std::move(result);
        _resultOverwrite = options.overwrite;
        _setPhase(Done);
    } catch (...) {
        if (!self)
            co_return;
        _cancel.reset();
        _fail(std::current_exception());
    }
}

void RestorePanelModel::cancel()
{
    // Repeated presses are ignored once stopping is shown; the phase stays Running until the job
    // itself returns.
    if (_phase != Running || !_cancel || _progress.stopping())
        return;
    _cancel->cancel();
    _progress.setStopping();
}

void RestorePanelModel::pickAgain()
{
    // Returning to Pick keeps the loaded archive and options; opening another file replaces them.
    if (busy())
        return;
    _setPhase(Pick);
}
