#pragma once

#include "app/backup/backup_archive.h"
#include "app/backup/backup_types.h"
#include "app/platform/clock.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class IsapiService;

struct RestoreOptions {
    bool overwrite = false; // people already on the terminal are written again
    bool faces = true;
    bool fingerprints = true;
    bool cards = true;
    bool shifts = true;
};

struct RestoreResult {
    int added = 0;
    int overwritten = 0;
    int left = 0;   // on the terminal already and not overwritten
    int failed = 0; // refused by the terminal
    int faces = 0;
    int fingerprints = 0;
    int cards = 0;
    bool shiftsRestored = false;
    QStringList warnings;
};

// Writes the people of a backup to the connected terminal, with their photos, templates and
// cards, and can replace this application's shifts for the terminal with the backup's. Events
// are never written back: a terminal cannot take scans.
class RestoreService {
public:
    explicit RestoreService(IsapiService& service, std::shared_ptr<const Clock> clock = nullptr);

    // The employee numbers of everyone on the terminal now.
    QCoro::Task<QSet<QString>> existingIds();
    // The terminal's serial, for telling a backup of another terminal; none when it reports none
    // or the read fails for any reason but a rejected login, which is raised.
    QCoro::Task<std::optional<QString>> terminalSerial();

    // People written before a failure or a cancel stay written; a second run completes anyone
    // left half-written and leaves the others alone unless overwriting. Raises AuthFailedException and, after eight refused people in a row, the
    // lost-contact DeviceException.
    QCoro::Task<RestoreResult> run(std::shared_ptr<const BackupArchive> archive,
                                   RestoreOptions options, std::shared_ptr<BackupCancel> cancel,
                                   QSet<QString> existing,
                                   std::function<void(BackupProgress)> onProgress);

    static QString lostContactText();
    // What running the restore again does after it stopped part way, for the app and the CLI.
    static QString rerunText(bool overwrite);

private:
    IsapiService& _service;
    std::shared_ptr<const Clock> _clock;
};
