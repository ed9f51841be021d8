/*
 * Drives the backup screen. The operator's choices collect in _options, and start() runs a
 * BackupService against the controller's shared terminal service. The phase moves from Choose to
 * Running, then on to Done or Failed, or back to Choose on cancel. A finished backup is saved at
 * once to the save folder and shown in the file manager. The figures, warnings and error text come
 * from the stored result, the options it ran with and the caught exception, and every change emits
 * changed().
 */
#include "app/screens/backup/backup_screen.h"

#include "app/session/app_settings.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/platform/whole_file.h"
#include "app/error_text.h"

#include <QDir>
#include <QPointer>

namespace {

QVariantMap figure(const QString& label, const QString& value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

BackupScreenModel::BackupScreenModel(QObject* parent) : ViewModel(parent)
{
    // The service is looked up again whenever the controller changes; without a controller it is
    // null, and start() then refuses to run.
    connect(this, &ViewModel::controllerChanged, this, [this] {
        _service = controller() ? controller()->sharedService() : nullptr;
        emit changed();
    });
}

BackupScreenModel::~BackupScreenModel()
{
    // A backup still running is cancelled when the screen goes; its coroutine then finds self null
    // and touches no member.
    if (_cancel)
        _cancel->cancel();
}

void BackupScreenModel::setScope(int scope)
{
    // Values outside the enum's range are ignored, and the previous scope is kept.
    if (scope < int(BackupScope::users) || scope > int(BackupScope::everything))
        return;
    _options.scope = BackupScope(scope);
    emit changed();
}

void BackupScreenModel::setPeriod(int period)
{
    if (period < int(BackupPeriod::days30) || period > int(BackupPeriod::all))
        return;
    _options.period = BackupPeriod(period);
    emit changed();
}

void BackupScreenModel::setFingerprintsIncluded(bool included)
{
    _options.fingerprintsIncluded = included;
    emit changed();
}

void BackupScreenModel::setMode(int mode)
{
    // Only 0 and 1 are accepted, and the mode cannot change while busy() is true.
    if (busy() || (mode != 0 && mode != 1))
        return;
    _mode = mode;
    emit changed();
}

void BackupScreenModel::setRestoreBusy(bool busy)
{
    if (_restoreBusy == busy)
        return;
    _restoreBusy = busy;
    emit changed();
}

void BackupScreenModel::_setPhase(Phase phase)
{
    _phase = phase;
    emit changed();
}

QVariantList BackupScreenModel::scopes() const
{
    QVariantList list;
    for (const BackupScope scope : {BackupScope::users, BackupScope::attendance,
                                    BackupScope::everything})
        list << QVariantMap{{QStringLiteral("title"), scopeTitle(scope)},
                            {QStringLiteral("description"), scopeDescription(scope)}};
    return list;
}

QStringList BackupScreenModel::periods() const
{
    QStringList list;
    for (const BackupPeriod period : {BackupPeriod::days30, BackupPeriod::days90,
                                      BackupPeriod::year, BackupPeriod::all})
        list << periodLabel(period);
    return list;
}

QString BackupScreenModel::privacyNotice() const
{
    return _options.scope == BackupScope::attendance
        ? QStringLiteral("The file lists who entered and when. Keep it private.")
        : QStringLiteral("This file holds face photos and fingerprints. Keep it somewhere "
                         "private and do not share it.");
}

QString BackupScreenModel::doneTitle() const
{
    return warnings().isEmpty() ? QStringLiteral("Backup finished")
                                : QStringLiteral("Backup finished with warnings");
}

QVariantList BackupScreenModel::figures() const
{
    if (!_result)
        return {};
    const BackupResult& r = *_result;
    // _resultOptions is used rather than _options, so changing the choices after a run leaves that
    // run's figures as they were.
    const BackupScope scope = _resultOptions.scope;
    QVariantList list;
    if (scopeHasUsers(scope)) {
        list << figure(QStringLiteral("Users"), QString::number(r.users))
             << figure(QStringLiteral("Face photos"), QString::number(r.faces));
        if (_resultOptions.fingerprintsIncluded)
            list << figure(QStringLiteral("Fingerprints"), QString::number(r.fingerprints));
        list << figure(QStringLiteral("Cards"), QString::number(r.cards));
    }
    if (scopeHasAttendance(scope))
        list << figure(QStringLiteral("Scans"), QString::number(r.events));
    if (scope == BackupScope::everything)
        list << figure(QStringLiteral("Shifts"), QString::number(r.shifts));
    list << figure(QStringLiteral("File size"), fileSizeText(r.bytes.size()));
    return list;
}

QStringList BackupScreenModel::warnings() const
{
    return _result ? _result->warnings : QStringList();
}

QString BackupScreenModel::failedText() const
{
    if (!_error)
        return {};
    return QStringLiteral("The backup did not finish. ") +
           describeError(_error, _service ? _service->config().host : QString());
}

bool BackupScreenModel::canTryAgain() const
{
    // Rethrowing the stored exception is how its type is tested; with no error, or with any error
    // other than an authentication failure, another try is offered.
    try {
        if (_error)
            std::rethrow_exception(_error);
    } catch (const AuthFailedException&) {
        // Trying the same password again could lock the terminal's account.
        return false;
    } catch (...) {
    }
    return true;
}

QString BackupScreenModel::fileSizeText(qint64 bytes)
{
    const double megabytes = double(bytes) / 1048576.0;
    // Sizes below 10 MB get one decimal and larger ones none: 5,242,880 bytes gives '5.0 MB', and
    // 15,728,640 bytes gives '15 MB'.
    return QString::number(megabytes, 'f', megabytes < 10 ? 1 : 0) + QStringLiteral(" MB");
}

void BackupScreenModel::start()
{
    if (!_service || _phase == Running || _restoreBusy)
        return;
    _run();
}

void BackupScreenModel::cancel()
{
    // A second cancel in the same run does nothing once the progress shows that it is stopping.
    if (_phase != Running || !_cancel || _progress.stopping())
        return;
    _cancel->cancel();
    _progress.setStopping();
}

QCoro::Task<> BackupScreenModel::_run()
{
    // The service, the cancel token and the options are held by the coroutine itself, so the run
    // keeps them even if the screen's members change or the screen is destroyed.
    const std::shared_ptr<IsapiService> service = _service;
    const auto cancel = std::make_shared<BackupCancel>();
    const BackupOptions options = _options;
    QPointer<BackupScreenModel> self(this);
    _cancel = cancel;
    _error = nullptr;
    _result.reset();
    _savedPath.clear();
    _saveError.clear();
    _progress.reset();
    _setPhase(Running);

    const AppSettings& settings = AppSettings::instance();
    const ShiftSeed workRule{settings.startMinutes(), settings.graceMinutes(), settings.workDays()};
    BackupService job(*service, LocalShiftRepository(), workRule, AppServices::instance().clock);
    // The progress holder goes with the screen; values after that are dropped.
    const std::function<void(BackupProgress)> onProgress = [self](BackupProgress progress) {
        if (self)
            self->_progress.update(progress);
    };
    try {
        BackupResult result = co_await job.run(options, cancel, onProgress);
        // The screen may be destroyed while the job runs; the QPointer is then null, and no member
        // may be touched.
        if (!self)
            co_return;
        _result = std::move(result);
        _resultOptions = options;
        _cancel.reset();
        _setPhase(Done);
        // Saving starts at once, so a finished backup goes straight to disk and is shown in the
        // file manager.
        save();
    } catch (const BackupCancelled&) {
        if (!self)
            co_return;
        _cancel.reset();
        // A cancelled run returns to the choices with no error recorded.
        _setPhase(Choose);
    } catch (...) {
        if (!self)
            co_return;
        _cancel.reset();
        _error = std::current_exception();
        _setPhase(Failed);
    }
}

void BackupScreenModel::save()
{
    // Nothing is saved without a result, and _saving refuses a call made while a save is already
    // under way.
    if (!_result || _saving)
        return;
    _saving = true;
    _saveError.clear();
    emit changed();
    const AppServices& services = AppServices::instance();
    // The file goes to Downloads or, when the platform names none, to the temporary folder, under
    // the name the backup chose.
    const QString path = QDir(services.locations->saveFolder()).filePath(_result->fileName);
    try {
        writeWholeFile(path, _result->bytes);
        _savedPath = path;
        services.fileManager->showSelected(path);
    } catch (const std::exception& error) {
        _saveError = QStringLiteral("Could not save the file: ") +
                     QString::fromUtf8(error.what());
    }
    _saving = false;
    emit changed();
}

void BackupScreenModel::chooseAgain()
{
    // Refused while running, so only the coroutine itself moves the phase out of Running.
    if (_phase == Running)
        return;
    _setPhase(Choose);
}
