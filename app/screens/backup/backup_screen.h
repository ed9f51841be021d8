#pragma once

#include "app/backup/backup_service.h"
#include "app/ui/view_model.h"
#include "app/screens/backup/job_progress.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

class IsapiService;

// The back-up half of the backup and restore screen: the options, the running backup with its
// progress and cancel, the summary and saving the file into Downloads. It also knows whether
// the restore half is busy, since one job at a time may run and neither may be closed away.
class BackupScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int scope READ scope WRITE setScope NOTIFY changed)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY changed)
    Q_PROPERTY(bool fingerprintsIncluded READ fingerprintsIncluded WRITE setFingerprintsIncluded
                   NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool restoreBusy READ restoreBusy WRITE setRestoreBusy NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool modeSwitchShown READ modeSwitchShown NOTIFY changed)
    Q_PROPERTY(QVariantList scopes READ scopes CONSTANT)
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(QString privacyNotice READ privacyNotice NOTIFY changed)
    Q_PROPERTY(JobProgress* progress READ progress CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle NOTIFY changed)
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString failedText READ failedText NOTIFY changed)
    Q_PROPERTY(bool canTryAgain READ canTryAgain NOTIFY changed)

public:
    enum Phase { Choose, Running, Done, Failed };
    Q_ENUM(Phase)

    explicit BackupScreenModel(QObject* parent = nullptr);
    // A backup still running is told to stop: nobody is left to save it.
    ~BackupScreenModel() override;

    int scope() const { return int(_options.scope); }
    void setScope(int scope);
    int period() const { return int(_options.period); }
    void setPeriod(int period);
    bool fingerprintsIncluded() const { return _options.fingerprintsIncluded; }
    void setFingerprintsIncluded(bool included);
    Phase phase() const { return _phase; }
    int mode() const { return _mode; }
    void setMode(int mode);
    bool restoreBusy() const { return _restoreBusy; }
    void setRestoreBusy(bool busy);
    bool busy() const { return _phase == Running || _restoreBusy; }
    bool modeSwitchShown() const { return !_restoreBusy && (_mode == 1 || _phase == Choose); }
    QVariantList scopes() const;
    QStringList periods() const;
    QString privacyNotice() const;
    JobProgress* progress() { return &_progress; }
    QString doneTitle() const;
    QVariantList figures() const;
    QStringList warnings() const;
    QString savedPath() const { return _savedPath; }
    QString saveError() const { return _saveError; }
    bool saving() const { return _saving; }
    QString failedText() const;
    bool canTryAgain() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    // Writes the finished backup into Downloads (or the temporary folder) and shows it.
    Q_INVOKABLE void save();
    // Back to the options, keeping them.
    Q_INVOKABLE void chooseAgain();

    // Megabytes of 1,048,576 bytes: one decimal below 10 MB, none from there.
    static QString fileSizeText(qint64 bytes);

private:
    QCoro::Task<> _run();
    void _setPhase(Phase phase);

    std::shared_ptr<IsapiService> _service;
    BackupOptions _options;
    Phase _phase = Choose;
    int _mode = 0;
    bool _restoreBusy = false;
    JobProgress _progress{JobProgress::Counting::soFar};
    std::shared_ptr<BackupCancel> _cancel;
    std::optional<BackupResult> _result;
    BackupOptions _resultOptions; // what the summary describes, even if the options change
    std::exception_ptr _error;
    QString _savedPath;
    QString _saveError;
    bool _saving = false;
};
