/*
 * Restores a backup archive's people onto the connected terminal, then their face photos,
 * fingerprints and cards, then the shifts kept in the app. run first checks that the terminal has
 * room for the people it would add, then walks the entries in order. A person already there only
 * gets the credentials they lack, unless overwriting is chosen; anyone else is written, narrowed
 * when refused, and then given credentials. Counts and refusals gather in a Tally shared by
 * pointer with _writePerson and _sendCredentials, and become the result's warnings at the end.
 */
#include "app/backup/restore_service.h"

#include "app/backup/restored_records.h"
#include "app/isapi/backup_api.h"
#include "app/isapi/isapi_service.h"
#include "app/isapi/json_read.h"
#include "app/isapi/restore_api.h"
#include "app/isapi/user_limits.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"

#include <algorithm>

namespace {

// Eight people in a row failing to be written, with no success between them, is taken as lost
// contact and ends the restore.
constexpr int maxRefusedInRow = 8;

// A number with the singular or plural noun: count(1, "person", "people") gives "1 person", and
// count(3, ...) gives "3 people".
QString count(int n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// prefix + " (" + the first ten items + "; and N more" + ")"
QString listWarning(const QString& prefix, const QStringList& items)
{
    // With 12 items the text ends "; and 2 more)"; with ten or fewer there is no "more" part.
    const int n = int(items.size());
    QString text = prefix + QStringLiteral(" (") + items.mid(0, 10).join(QStringLiteral("; "));
    if (n > 10)
        text += QStringLiteral("; and ") + QString::number(n - 10) + QStringLiteral(" more");
    return text + QLatin1Char(')');
}

// A terminal refusing the person for a value it does not take is asked again with less of it:
// one door fewer, or one field fewer, each time.
constexpr int maxNarrowings = 16;

// The people of the backup that a restore would add: those not on the terminal, each once.
qint64 arrivingPeople(const BackupArchive& archive, const QSet<QString>& existing)
{
    // A set, so an employee number that appears in several entries counts once. run compares the
    // result with the room left on the terminal.
    QSet<QString> arriving;
    for (const BackupEntry& entry : archive.entries)
        if (!existing.contains(entry.user.employeeNo))
            arriving.insert(entry.user.employeeNo);
    return arriving.size();
}

} // namespace

// With no clock given, the application's shared clock is used, or a system clock when that is
// absent too, so _clock is never null after construction.
RestoreService::RestoreService(IsapiService& service, ShiftBook& shifts,
                               std::shared_ptr<const Clock> clock)
    : _service(service), _shifts(shifts), _clock(std::move(clock))
{
    if (!_clock)
        _clock = AppServices::instance().clock;
    if (!_clock)
        _clock = std::make_shared<SystemClock>();
}

QString RestoreService::lostContactText()
{
    return QStringLiteral("Lost contact with the terminal part way through, or it refuses new "
                          "users (it may be full). Check it and run the restore again.");
}

QString RestoreService::rerunText(bool overwrite)
{
    return overwrite ? QStringLiteral("Some people may already have been restored. Running it "
                                      "again writes everyone in the backup again.")
                     : QStringLiteral("Some people may already have been restored. Running it "
                                      "again completes anyone it left half-written and leaves "
                                      "everyone else on the terminal as they are.");
}

// The employee numbers of every person the terminal lists, the same kind of set run takes as
// `existing`.
QCoro::Task<QSet<QString>> RestoreService::existingIds()
{
    const std::vector<PersonRecord> people = co_await _service.allUsers();
    QSet<QString> ids;
    for (const PersonRecord& person : people)
        ids.insert(person.employeeNo);
    co_return ids;
}

// An authentication failure still propagates; any other failure, or an empty serial, yields
// nullopt instead of stopping the restore.
QCoro::Task<std::optional<QString>> RestoreService::terminalSerial()
{
    try {
        const DeviceInfo info = co_await _service.deviceInfo();
        if (!info.serial.isEmpty())
            co_return info.serial;
    } catch (const AuthFailedException&) {
        throw;
    } catch (const std::exception&) {
        // Only the different-terminal notice needs it.
    }
    co_return std::nullopt;
}

// Counts and refusal lists gathered over one run. It is shared by pointer, so _writePerson and
// _sendCredentials add to the same lists that run later turns into warnings.
struct RestoreService::Tally {
    RestoreResult result;
    QStringList personFailures;
    QStringList narrowed;
    QStringList faceRefusals;
    QStringList fingerRefusals;
    int refusedCards = 0;
};

// For each employee number: whether the terminal holds a face, and how many fingerprint templates
// and cards it holds. A number listed twice keeps its last counts. No progress is reported for
// this read.
QCoro::Task<std::map<QString, RestoreService::Held>> RestoreService::_held()
{
    // The backup's read of people keeps the counts the terminal lists each person with.
    IsapiBackup api(_service);
    const IsapiBackup::Progress quiet = [](int, std::optional<int>) {};
    const std::vector<Json> people = co_await api.backupUsers(quiet);
    std::map<QString, Held> held;
    for (const Json& person : people)
        held[jsonText(person, "employeeNo")] = {jsonInt(person, "numOfFace").value_or(0) > 0,
                                                jsonInt(person, "numOfFP").value_or(0),
                                                jsonInt(person, "numOfCard").value_or(0)};
    co_return held;
}

// Writes the person. When the terminal refuses a value that narrowableField names, narrow removes
// some of it and the write is tried again. At most 16 narrowings follow the first attempt, so
// there are up to 17 writes; any other refusal, or a narrow that fails, is rethrown to run. Each
// narrowed field is listed once, described by comparing the record asked for with the one finally
// written.
QCoro::Task<> RestoreService::_writePerson(std::shared_ptr<const BackupArchive> archive,
                                           size_t index, bool exists, QDateTime now,
                                           std::shared_ptr<Tally> tally)
{
    const BackupEntry& entry = archive->entries[index];
    IsapiRestore api(_service);
    const Json asked = restoredUser(entry, now);
    Json info = asked;
    std::vector<std::string> narrowedFields;
    for (int narrowings = 0;; ++narrowings) {
        try {
            co_await api.writeUser(info, exists);
            break;
        } catch (const DeviceException& refusal) {
            const std::optional<std::string> field =
                terminalRefused(refusal) ? narrowableField(info, refusal.message())
                                                : std::nullopt;
            if (!field || narrowings >= maxNarrowings || !narrow(info, *field))
                throw;
            if (std::find(narrowedFields.begin(), narrowedFields.end(), *field) ==
                narrowedFields.end())
                narrowedFields.push_back(*field);
        }
    }
    if (narrowedFields.empty())
        co_return;
    QStringList changes;
    for (const std::string& field : narrowedFields)
        changes << narrowingText(asked, info, field);
    tally->narrowed << entry.label() + QStringLiteral(": ") + changes.join(QStringLiteral(", "));
}

// Sends the entry's face, fingerprints and cards, tallying each refusal instead of throwing it,
// and returns how many were accepted. With Fill::missing it skips what `held` shows the terminal
// has: the photo when a face is held, fingerprints when it holds at least as many templates as the
// backup, and cards when it holds at least as many cards.
QCoro::Task<int> RestoreService::_sendCredentials(std::shared_ptr<const BackupArchive> archive,
                                                  size_t index, RestoreOptions options, Fill fill,
                                                  Held held, std::shared_ptr<Tally> tally)
{
    const BackupEntry& entry = archive->entries[index];
    const QString& employeeNo = entry.user.employeeNo;
    const bool missingOnly = fill == Fill::missing;
    IsapiRestore api(_service);
    int sent = 0;

    if (const QByteArray* photo = archive->faceOf(entry);
        photo && options.faces && !(missingOnly && held.face)) {
        try {
            // Only an overwritten person's photo is sent with replace set.
            const bool replace = fill == Fill::replacing;
            co_await _service.uploadFace(employeeNo, *photo, replace);
            ++tally->result.faces;
            ++sent;
        } catch (const DeviceException& error) {
            tally->faceRefusals << entry.label() + QStringLiteral(": ") + error.message();
        }
    }

    const int templates = int(entry.fingerprints.size());
    if (options.fingerprints && !(missingOnly && held.fingers >= templates)) {
        std::vector<int> taken;
        // When some templates are held, the finger slots in use are read, so only fingers not yet
        // stored are sent; a person holding none gets all of theirs.
        if (missingOnly && held.fingers > 0)
            taken = co_await _service.fingerprintSlots(employeeNo, held.fingers);
        for (const Json& record : entry.fingerprints) {
            const int finger = fingerOf(record);
            if (std::find(taken.begin(), taken.end(), finger) != taken.end())
                continue;
            try {
                const Json cfg = restoredFingerprint(employeeNo, record);
                co_await api.saveFingerprint(cfg);
                ++tally->result.fingerprints;
                ++sent;
            } catch (const DeviceException& error) {
                tally->fingerRefusals << entry.label() + QStringLiteral(" (finger ") +
                                             QString::number(finger) + QStringLiteral("): ") +
                                             error.message();
            }
        }
    }

    const int cards = int(entry.cards.size());
    if (options.cards && cards > 0 && !(missingOnly && held.cards >= cards)) {
        std::vector<QString> known;
        // For a replaced person, or one missing cards while holding some, the cards they already
        // have are read so that none is sent twice.
        if (fill == Fill::replacing || (missingOnly && held.cards > 0)) {
            try {
                known = co_await _service.cardsFor(employeeNo);
            } catch (const DeviceException&) {
                // Adding a card the person has is refused and counted, nothing worse.
            }
        }
        for (const QString& cardNo : entry.cards) {
            if (std::find(known.begin(), known.end(), cardNo) != known.end())
                continue;
            // A card with no record of its own is sent from its number alone, with an empty Json.
            const auto record = entry.cardRecords.find(cardNo);
            const Json card = restoredCard(
                employeeNo, cardNo, record == entry.cardRecords.end() ? Json() : record->second);
            try {
                co_await api.addCard(card);
                ++tally->result.cards;
                ++sent;
            } catch (const DeviceException&) {
                ++tally->refusedCards;
            }
        }
    }
    co_return sent;
}

QCoro::Task<RestoreResult> RestoreService::run(std::shared_ptr<const BackupArchive> archive,
                                               RestoreOptions options,
                                               std::shared_ptr<BackupCancel> cancel,
                                               QSet<QString> existing,
                                               std::function<void(BackupProgress)> onProgress)
{
    const QDateTime now = _clock->now();
    const auto tally = std::make_shared<Tally>();
    RestoreResult& result = tally->result;
    std::optional<std::map<QString, Held>> held; // read when the first person is there already
    int refusedInRow = 0;

    // A terminal past its capacity refuses people part way, or holds more than is read back
    // from it; either is found out before anything is written.
    if (const qint64 arriving = arrivingPeople(*archive, existing); arriving > 0) {
        IsapiBackup reads(_service);
        QCoro::Task<std::optional<qint64>> asking = reads.maxUsers();
        const std::optional<qint64> reported = co_await std::move(asking);
        // Room is the smaller of the reported maximum and maxUsersRead, less the people already
        // there, and never below zero. With 1000 reported and 950 present, adding 60 people throws
        // before anything is written.
        const qint64 room = std::max<qint64>(
            0, std::min(reported.value_or(maxUsersRead), maxUsersRead) - existing.size());
        if (arriving > room)
            throw DeviceException(QStringLiteral("This backup would add %1 to the terminal, which "
                                                 "has room for %2 more. Nothing was restored.")
                                      .arg(count(int(arriving), "person", "people"))
                                      .arg(room));
    }

    const int total = int(archive->entries.size());
    // Cancellation is checked before each person, so the person in progress always finishes.
    for (int index = 0; index < total && !cancel->cancelled(); ++index) {
        const BackupEntry& entry = archive->entries[size_t(index)];
        const QString& employeeNo = entry.user.employeeNo;
        onProgress({QStringLiteral("Restoring users"), index, total});
        const bool exists = existing.contains(employeeNo);
        // An existing person who is not overwritten only gets the credentials they lack. They
        // count as completed if at least one credential was accepted, or as left otherwise. The
        // terminal's held counts are read once, on the first such person with something to send; a
        // person absent from them is treated as holding nothing.
        if (exists && !options.overwrite) {
            const bool hasCredentials = (options.faces && archive->faceOf(entry)) ||
                                        (options.fingerprints && !entry.fingerprints.empty()) ||
                                        (options.cards && !entry.cards.empty());
            int sent = 0;
            if (hasCredentials) {
                if (!held)
                    held = co_await _held();
                Held what;
                if (const auto found = held->find(employeeNo); found != held->end())
                    what = found->second;
                sent = co_await _sendCredentials(archive, size_t(index), options, Fill::missing,
                                                 what, tally);
            }
            if (sent > 0) {
                ++result.completed;
                // Only an accepted credential resets the run of failures; a person left untouched
                // neither resets it nor adds to it.
                refusedInRow = 0;
            } else {
                ++result.left;
            }
            continue;
        }

        try {
            co_await _writePerson(archive, size_t(index), exists, now, tally);
            if (exists) {
                ++result.overwritten;
            } else {
                ++result.added;
                // A later entry with the same employee number then takes the path for people
                // already there.
                existing.insert(employeeNo);
            }
        } catch (const AuthFailedException&) {
            throw;
        } catch (const VantiroError& error) {
            // A terminal that stopped answering fails as a socket or a time-out rather than in
            // its own words; both count towards lost contact.
            tally->personFailures << entry.label() + QStringLiteral(": ") + error.message();
            ++result.failed;
            if (++refusedInRow >= maxRefusedInRow)
                throw DeviceException(lostContactText());
            continue;
        }
        // An overwritten person's credentials replace what is held, and a new person gets all of
        // theirs. Refused credentials never count towards lost contact, and the run of failures
        // resets once a written person's credentials are sent.
        const Fill fill = exists ? Fill::replacing : Fill::everything;
        const Held nothing;
        co_await _sendCredentials(archive, size_t(index), options, fill, nothing, tally);
        refusedInRow = 0;
    }

    // Warnings appear in this order: cancellation, people who failed, people narrowed, refused
    // photos, refused fingerprints, refused cards.
    if (cancel->cancelled())
        result.warnings << QStringLiteral("The restore was cancelled part way. People after the "
                                          "point it stopped were not restored.");
    const auto people = [](int n) { return count(n, "person", "people"); };
    const QStringList& personFailures = tally->personFailures;
    if (!personFailures.isEmpty())
        result.warnings << listWarning(
            people(int(personFailures.size())) + QStringLiteral(" could not be restored"),
            personFailures);
    if (!tally->narrowed.isEmpty())
        result.warnings << listWarning(people(int(tally->narrowed.size())) +
                                           QStringLiteral(" restored without values the "
                                                          "terminal refused"),
                                       tally->narrowed);
    const QStringList& faceRefusals = tally->faceRefusals;
    const QStringList& fingerRefusals = tally->fingerRefusals;
    const int refusedCards = tally->refusedCards;
    if (!faceRefusals.isEmpty())
        result.warnings << listWarning(QStringLiteral("The photo of ") +
                                           people(int(faceRefusals.size())) +
                                           QStringLiteral(" was refused by the terminal"),
                                       faceRefusals);
    if (!fingerRefusals.isEmpty()) {
        const int n = int(fingerRefusals.size());
        result.warnings << listWarning(
            QString::number(n) + (n == 1 ? QStringLiteral(" fingerprint was")
                                         : QStringLiteral(" fingerprints were")) +
                QStringLiteral(" refused by the terminal. Templates from a different terminal "
                               "model may not be accepted; those people enrol again"),
            fingerRefusals);
    }
    if (refusedCards > 0)
        result.warnings << QString::number(refusedCards) +
                               (refusedCards == 1 ? QStringLiteral(" card was")
                                                  : QStringLiteral(" cards were")) +
                               QStringLiteral(" not added, usually because the card number is "
                                              "already registered to someone else.");

    // Shifts are restored only when that option is chosen, the archive holds them and the restore
    // was not cancelled. Any failure becomes a warning, with the VantiroError message when there
    // is one and the standard what() text otherwise.
    if (options.shifts && archive->shifts && !cancel->cancelled()) {
        onProgress({QStringLiteral("Restoring shifts"), 0, std::nullopt});
        try {
            co_await _shifts.ensureLoaded();
            co_await _shifts.replaceWith(*archive->shifts);
            result.shiftsRestored = true;
        } catch (const std::exception& error) {
            const auto* known = dynamic_cast<const VantiroError*>(&error);
            result.warnings << QStringLiteral("Shifts could not be restored: ") +
                                   (known ? known->message() : QString::fromUtf8(error.what()));
        }
    }
    // `result` refers into the shared tally, so a copy of it is returned.
    co_return RestoreResult(result);
}
