#pragma once

#include "app/backup/backup_archive.h"
#include "app/backup/backup_types.h"
#include "app/platform/clock.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class IsapiService;
class ShiftBook;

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
    // On the terminal already, not overwritten, and sent the photo, templates or cards of the
    // backup that they lacked (a run that stopped between a person and their credentials).
    int completed = 0;
    int left = 0;   // on the terminal already, not overwritten, lacking nothing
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
    // `shifts` is the terminal's shift book, which a restore of its shifts replaces.
    RestoreService(IsapiService& service, ShiftBook& shifts,
                   std::shared_ptr<const Clock> clock = nullptr);

    // The employee numbers of everyone on the terminal now.
    QCoro::Task<QSet<QString>> existingIds();
    // The terminal's serial, for telling a backup of another terminal; none when it reports none
    // or the read fails for any reason but a rejected login, which is raised.
    QCoro::Task<std::optional<QString>> terminalSerial();

    // People written before a failure or a cancel stay written; a second run does not write
    // them again unless overwriting, but sends what they lack of the backup's photo, templates
    // and cards. Raises AuthFailedException and, after eight refused people in a row, the
    // lost-contact DeviceException.
    QCoro::Task<RestoreResult> run(std::shared_ptr<const BackupArchive> archive,
                                   RestoreOptions options, std::shared_ptr<BackupCancel> cancel,
                                   QSet<QString> existing,
                                   std::function<void(BackupProgress)> onProgress);

    static QString lostContactText();
    // What running the restore again does after it stopped part way, for the app and the CLI.
    static QString rerunText(bool overwrite);

private:
    struct Tally;
    // How much of an entry's credentials to send.
    enum class Fill {
        everything, // a person just added
        replacing,  // a person overwritten: the photo replaced, cards they hold not again
        missing,    // a person left as they were: only what the terminal lacks
    };
    // What the terminal holds of a person, from the counts it lists people with.
    struct Held {
        bool face = false;
        int fingers = 0;
        int cards = 0;
    };

    // Writes the entry's person, with less of a field the terminal refuses; raises as the
    // write does.
    QCoro::Task<> _writePerson(std::shared_ptr<const BackupArchive> archive, size_t index,
                               bool exists, QDateTime now, std::shared_ptr<Tally> tally);
    // Sends the entry's photo, templates and cards; how many of them were taken.
    QCoro::Task<int> _sendCredentials(std::shared_ptr<const BackupArchive> archive, size_t index,
                                      RestoreOptions options, Fill fill, Held held,
                                      std::shared_ptr<Tally> tally);
    QCoro::Task<std::map<QString, Held>> _held();

    IsapiService& _service;
    ShiftBook& _shifts;
    std::shared_ptr<const Clock> _clock;
};
