#include "app/backup/restore_service.h"

#include "app/isapi/isapi_service.h"
#include "app/isapi/json_read.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"

namespace {

constexpr int maxRefusedInRow = 8;

QString count(int n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// prefix + " (" + the first ten items + "; and N more" + ")"
QString listWarning(const QString& prefix, const QStringList& items)
{
    const int n = int(items.size());
    QString text = prefix + QStringLiteral(" (") + items.mid(0, 10).join(QStringLiteral("; "));
    if (n > 10)
        text += QStringLiteral("; and ") + QString::number(n - 10) + QStringLiteral(" more");
    return text + QLatin1Char(')');
}

// The person as the terminal takes it. Validity the backup lacks becomes ten years from today,
// as the terminal's own form would fill it in.
PersonDraft draftOf(const PersonRecord& user, const QDateTime& now)
{
    PersonDraft draft;
    draft.employeeNo = user.employeeNo;
    draft.name = user.name;
    draft.gender = user.gender;
    draft.userType = user.userType;
    draft.localUIRight = user.localUIRight;
    draft.beginTime = user.beginTime.value_or(QDateTime(now.date(), QTime(0, 0)));
    draft.endTime = user.endTime.value_or(QDateTime(now.date().addYears(10), QTime(23, 59, 59)));
    return draft;
}

} // namespace

RestoreService::RestoreService(IsapiService& service, std::shared_ptr<const Clock> clock)
    : _service(service), _clock(std::move(clock))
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

QCoro::Task<QSet<QString>> RestoreService::existingIds()
{
    const std::vector<PersonRecord> people = co_await _service.allUsers();
    QSet<QString> ids;
    for (const PersonRecord& person : people)
        ids.insert(person.employeeNo);
    co_return ids;
}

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

QCoro::Task<RestoreResult> RestoreService::run(std::shared_ptr<const BackupArchive> archive,
                                               RestoreOptions options,
                                               std::shared_ptr<BackupCancel> cancel,
                                               QSet<QString> existing,
                                               std::function<void(BackupProgress)> onProgress)
{
    const QDateTime now = _clock->now();
    RestoreResult result;
    QStringList personFailures;
    QStringList faceRefusals;
    QStringList fingerRefusals;
    int refusedCards = 0;
    int refusedInRow = 0;

    const int total = int(archive->entries.size());
    for (int index = 0; index < total && !cancel->cancelled(); ++index) {
        const BackupEntry& entry = archive->entries[size_t(index)];
        const QString& employeeNo = entry.user.employeeNo;
        onProgress({QStringLiteral("Restoring users"), index, total});
        const bool exists = existing.contains(employeeNo);
        if (exists && !options.overwrite) {
            ++result.left;
            continue;
        }

        const PersonDraft draft = draftOf(entry.user, now);
        try {
            if (exists) {
                co_await _service.modifyUser(draft);
                ++result.overwritten;
            } else {
                co_await _service.addUser(draft);
                ++result.added;
                existing.insert(employeeNo);
            }
        } catch (const AuthFailedException&) {
            throw;
        } catch (const VantiroError& error) {
            // A terminal that stopped answering fails as a socket or a time-out rather than in
            // its own words; both count towards lost contact.
            personFailures << entry.label() + QStringLiteral(": ") + error.message();
            ++result.failed;
            if (++refusedInRow >= maxRefusedInRow)
                throw DeviceException(lostContactText());
            continue;
        }

        if (const QByteArray* photo = archive->faceOf(entry); photo && options.faces) {
            try {
                co_await _service.uploadFace(employeeNo, *photo, exists);
                ++result.faces;
            } catch (const DeviceException& error) {
                faceRefusals << entry.label() + QStringLiteral(": ") + error.message();
            }
        }

        if (options.fingerprints) {
            for (const Json& record : entry.fingerprints) {
                const int finger = jsonInt(record, "fingerPrintID").value_or(1);
                try {
                    co_await _service.saveFingerprint(employeeNo, jsonText(record, "fingerData"),
                                                      finger);
                    ++result.fingerprints;
                } catch (const DeviceException& error) {
                    fingerRefusals << entry.label() + QStringLiteral(" (finger ") +
                                          QString::number(finger) + QStringLiteral("): ") +
                                          error.message();
                }
            }
        }

        if (options.cards && !entry.cards.empty()) {
            std::vector<QString> known;
            if (exists) {
                try {
                    known = co_await _service.cardsFor(employeeNo);
                } catch (const DeviceException&) {
                    // Adding a card the person has is refused and counted, nothing worse.
                }
            }
            for (const QString& cardNo : entry.cards) {
                if (std::find(known.begin(), known.end(), cardNo) != known.end())
                    continue;
                try {
                    co_await _service.addCard(employeeNo, cardNo);
                    ++result.cards;
                } catch (const DeviceException&) {
                    ++refusedCards;
                }
            }
        }
        refusedInRow = 0;
    }

    if (cancel->cancelled())
        result.warnings << QStringLiteral("The restore was cancelled part way. People after the "
                                          "point it stopped were not restored.");
    const auto people = [](int n) { return count(n, "person", "people"); };
    if (!personFailures.isEmpty())
        result.warnings << listWarning(
            people(int(personFailures.size())) + QStringLiteral(" could not be restored"),
            personFailures);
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

    if (options.shifts && archive->shifts && !cancel->cancelled()) {
        onProgress({QStringLiteral("Restoring shifts"), 0, std::nullopt});
        try {
            ShiftBook& book = ShiftBook::forDevice(_service.config().id);
            co_await book.ensureLoaded();
            co_await book.replaceWith(*archive->shifts);
            result.shiftsRestored = true;
        } catch (const std::exception& error) {
            const auto* known = dynamic_cast<const VantiroError*>(&error);
            result.warnings << QStringLiteral("Shifts could not be restored: ") +
                                   (known ? known->message() : QString::fromUtf8(error.what()));
        }
    }
    co_return result;
}
