#pragma once

#include "app/backup/backup_archive.h"
#include "app/backup/restore_service.h"
#include "app/ui/view_model.h"
#include "app/screens/backup/job_progress.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

class IsapiService;

// The restore half of the backup and restore screen: open a backup file, show what it holds
// and what would change on the connected terminal, ask, write it, and sum up.
class RestorePanelModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString fileTitle READ fileTitle NOTIFY changed)
    Q_PROPERTY(QString madeText READ madeText NOTIFY changed)
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY changed)
    Q_PROPERTY(QString otherTerminalNotice READ otherTerminalNotice NOTIFY changed)
    Q_PROPERTY(bool hasPeople READ hasPeople NOTIFY changed)
    Q_PROPERTY(bool overwrite READ overwrite WRITE setOverwrite NOTIFY changed)
    Q_PROPERTY(bool faces READ faces WRITE setFaces NOTIFY changed)
    Q_PROPERTY(bool fingerprints READ fingerprints WRITE setFingerprints NOTIFY changed)
    Q_PROPERTY(bool cards READ cards WRITE setCards NOTIFY changed)
    Q_PROPERTY(bool shifts READ shifts WRITE setShifts NOTIFY changed)
    Q_PROPERTY(bool fileHasFaces READ fileHasFaces NOTIFY changed)
    Q_PROPERTY(bool fileHasFingerprints READ fileHasFingerprints NOTIFY changed)
    Q_PROPERTY(bool fileHasCards READ fileHasCards NOTIFY changed)
    Q_PROPERTY(bool fileHasShifts READ fileHasShifts NOTIFY changed)
    Q_PROPERTY(bool canReview READ canReview NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(JobProgress* progress READ progress CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle NOTIFY changed)
    Q_PROPERTY(QVariantList resultRows READ resultRows NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool partlyRestoredNote READ partlyRestoredNote NOTIFY changed)
    // What running it again with the options on show does.
    Q_PROPERTY(QString rerunText READ rerunText NOTIFY changed)
    // Where the open dialog starts: where backups are saved.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

public:
    enum Phase { Pick, Opening, Preview, Running, Done, Failed };
    Q_ENUM(Phase)

    explicit RestorePanelModel(QObject* parent = nullptr);
    // A restore still running is told to stop.
    ~RestorePanelModel() override;

    Phase phase() const { return _phase; }
    bool busy() const { return _phase == Opening || _phase == Running; }
    QString fileTitle() const;
    QString madeText() const;
    QVariantList previewRows() const;
    QString otherTerminalNotice() const;
    bool hasPeople() const { return _archive && !_archive->entries.empty(); }
    bool overwrite() const { return _options.overwrite; }
    void setOverwrite(bool on);
    bool faces() const { return _options.faces; }
    void setFaces(bool on);
    bool fingerprints() const { return _options.fingerprints; }
    void setFingerprints(bool on);
    bool cards() const { return _options.cards; }
    void setCards(bool on);
    bool shifts() const { return _options.shifts; }
    void setShifts(bool on);
    bool fileHasFaces() const { return _archive && _archive->faceCount() > 0; }
    bool fileHasFingerprints() const { return _archive && _archive->fingerCount() > 0; }
    bool fileHasCards() const { return _archive && _archive->cardCount() > 0; }
    bool fileHasShifts() const { return _archive && _archive->shifts.has_value(); }
    bool canReview() const;
    // The confirmation's text, line by line, and whether it has anything to do.
    QString confirmText() const;
    bool canConfirm() const;
    JobProgress* progress() { return &_progress; }
    QString doneTitle() const;
    QVariantList resultRows() const;
    QStringList warnings() const;
    QString errorText() const;
    // After a failed write, not after a file that could not be read: only then may people
    // already be on the terminal.
    bool partlyRestoredNote() const;
    QString rerunText() const;

    // The file the open dialog chose.
    QUrl startFolder() const;
    Q_INVOKABLE void openFile(const QUrl& file);
    Q_INVOKABLE void run();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void pickAgain();

private:
    QCoro::Task<> _open(QString path);
    QCoro::Task<> _run();
    void _setPhase(Phase phase);
    void _fail(std::exception_ptr error);
    int _newCount() const;
    int _existingCount() const;
    QString _host() const;

    std::shared_ptr<IsapiService> _service;
    Phase _phase = Pick;
    std::shared_ptr<const BackupArchive> _archive;
    QString _fileName;
    QSet<QString> _existing;
    std::optional<QString> _terminalSerial;
    RestoreOptions _options;
    JobProgress _progress{JobProgress::Counting::ofTotal};
    std::shared_ptr<BackupCancel> _cancel;
    std::optional<RestoreResult> _result;
    bool _resultOverwrite = false;
    std::exception_ptr _error;
    bool _failedWhileWriting = false;
};
