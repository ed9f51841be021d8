#pragma once

#include "app/backup/backup_types.h"
#include "app/platform/clock.h"
#include "app/shifts/local_shift_repository.h"
#include "app/shifts/shift_book.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class IsapiService;

struct BackupOptions {
    BackupScope scope = BackupScope::everything;
    BackupPeriod period = BackupPeriod::days90;
    bool fingerprintsIncluded = true;
};

// What the terminal holds that a backup does not, by kind: records it reported that could not
// be read, or that its answers left out.
struct BackupGaps {
    int people = 0;       // beyond the distinct people its listing gave, up to its own total
    int faces = 0;        // people with a photo whose photo is not in the file
    int fingerprints = 0; // templates the people's counts name that are not in the file
    int cards = 0;        // beyond the cards read, up to the card total it gave
    bool cardsUnread = false;
    bool eventsCut = false; // the oldest events of the period are missing

    bool operator==(const BackupGaps&) const = default;
    bool any() const
    {
        return people > 0 || faces > 0 || fingerprints > 0 || cards > 0 || cardsUnread ||
               eventsCut;
    }
};

struct BackupResult {
    QString fileName;
    QByteArray bytes; // the zip
    int users = 0;
    int faces = 0;
    int fingerprints = 0;
    int cards = 0;
    int events = 0;
    int shifts = 0;
    QStringList warnings;
    BackupGaps gaps; // each gap has its warning
};

// Reads everything a backup needs from the connected terminal and packs it; never writes to the
// terminal. Keeps no state between runs.
class BackupService {
public:
    // `workRule` is the application's work rule, written beside the shifts and used for them
    // when none are stored for the terminal.
    BackupService(IsapiService& service, LocalShiftRepository shifts, ShiftSeed workRule,
                  std::shared_ptr<const Clock> clock = nullptr);

    // Raises BackupCancelled once `cancel` is seen, AuthFailedException, the lost-contact
    // DeviceException after eight failed person reads in a row, and any failure to read the
    // users or events.
    QCoro::Task<BackupResult> run(BackupOptions options, std::shared_ptr<BackupCancel> cancel,
                                  std::function<void(BackupProgress)> onProgress);

    static QString lostContactText();

private:
    IsapiService& _service;
    LocalShiftRepository _shifts;
    ShiftSeed _workRule;
    std::shared_ptr<const Clock> _clock;
};
