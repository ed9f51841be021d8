// People on the terminal, their cards, fingerprints and face photos, and the access events.

#include "app/isapi/backup_api.h"
#include "app/isapi/face_jpeg.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "cli/cli_context.h"
#include "cli/event_output.h"
#include "cli/follow_events.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Options shared by the commands below. Each command hands ctx.parse only the list of options it
// takes.
const QCommandLineOption kName(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
const QCommandLineOption kGender(QStringLiteral("gender"), QString(), QStringLiteral("GENDER"));
const QCommandLineOption kType(QStringLiteral("type"), QString(), QStringLiteral("TYPE"));
// Value-less flags. applyPersonOptions turns them into localUIRight.
const QCommandLineOption kAdmin(QStringLiteral("admin"));
const QCommandLineOption kNoAdmin(QStringLiteral("no-admin"));
const QCommandLineOption kFrom(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
const QCommandLineOption kTo(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
const QCommandLineOption kPhoto(QStringLiteral("photo"), QString(), QStringLiteral("FILE"));
const QCommandLineOption kSlot(QStringLiteral("slot"), QString(), QStringLiteral("N"));
const QCommandLineOption kOut(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
const QCommandLineOption kPerson(QStringLiteral("person"), QString(), QStringLiteral("ID"));
const QCommandLineOption kCap(QStringLiteral("cap"), QString(), QStringLiteral("N"));
const QCommandLineOption kFollow(QStringLiteral("follow"));

// Terminals keep validity within these bounds; the default runs to the last day they accept.
const QDate kLastValidDay(2037, 12, 31);

// An absent time becomes JSON null rather than a string, so a reader can tell a time that was not
// reported from a real one.
Json timeOrNull(const std::optional<QDateTime>& time)
{
    return time ? Json(sstr(jsonTime(*time))) : Json(nullptr);
}

// A terminal that sends a negative count has not reported one.
Json countJson(int count)
{
    return count < 0 ? Json(nullptr) : Json(count);
}

// Follows the countJson rule in text. A count of 3 prints "3 fp", and a negative count prints "fp
// not reported" instead of "-1 fp".
QString fingerprintsText(int count)
{
    return count < 0 ? QStringLiteral("fp not reported")
                     : QString::number(count) + QStringLiteral(" fp");
}

// The status is worked out against the app clock's current time, so the same record can show
// another status on another day. Counts the terminal did not report come out as null.
Json personJson(const PersonRecord& p)
{
    const QDateTime now = AppServices::instance().clock->now();
    return Json{{"employeeNo", sstr(p.employeeNo)},
                {"name", sstr(p.name)},
                {"userType", sstr(p.userType)},
                {"gender", sstr(p.gender)},
                {"beginTime", timeOrNull(p.beginTime)},
                {"endTime", timeOrNull(p.endTime)},
                {"numOfFace", countJson(p.numOfFace)},
                {"localUIRight", p.localUIRight},
                {"faceURL", jsonText(p.faceURL)},
                {"numOfFP", countJson(p.numOfFP)},
                {"status", sstr(accessStatusName(p.status(now)))}};
}

// What a write sent, as its JSON result shows it.
Json draftJson(const PersonDraft& p, bool photo)
{
    // The draft's times are always set, so unlike personJson they are never null. "photo" records
    // whether a photo was sent along with the person.
    return Json{{"employeeNo", sstr(p.employeeNo)},
                {"name", sstr(p.name)},
                {"userType", sstr(p.userType)},
                {"gender", sstr(p.gender)},
                {"beginTime", sstr(jsonTime(p.beginTime))},
                {"endTime", sstr(jsonTime(p.endTime))},
                {"localUIRight", p.localUIRight},
                {"photo", photo}};
}

Json cardJson(const QString& employeeNo, const QString& card)
{
    return Json{{"employeeNo", sstr(employeeNo)}, {"cardNo", sstr(card)}};
}

Json fingerJson(const QString& employeeNo, int slot)
{
    return Json{{"employeeNo", sstr(employeeNo)}, {"slot", slot}};
}

// Fetches every person on the terminal and scans for an exact employeeNo match, moving the first
// match out. Without a match it throws before the caller writes anything, so show, edit, delete
// and faces get all refuse an unknown ID.
QCoro::Task<PersonRecord> findPerson(IsapiService* service, QString employeeNo)
{
    for (PersonRecord& person : co_await service->allUsers())
        if (person.employeeNo == employeeNo)
            co_return std::move(person);
    throw DeviceException(QStringLiteral("No person with Employee ID ") + employeeNo +
                          QStringLiteral(" on the device."));
}

// Card numbers go to the terminal as typed; anything but digits is refused here, before a
// request is sent, so a typo cannot register a card nobody holds.
QString cardNumber(const QString& text)
{
    // Anchored, so the whole text must be 1 to 20 ASCII digits. "0042" is kept as typed, while
    // "12a" or 21 digits are refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(text).hasMatch())
        throw UsageError(QStringLiteral("a card number is 1 to 20 digits, not '") + text +
                         QLatin1Char('\''));
    return text;
}

// A card number the terminal may already hold: cards read at the terminal's own reader carry
// letters and hyphens too, and must be found and revoked like any other.
QString heldCardNumber(const QString& text)
{
    // anchoredPattern makes the whole text match. "AB-12" passes, but "AB 12" and an empty text do
    // not.
    static const QRegularExpression held(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9-]{1,20}")));
    if (!held.match(text).hasMatch())
        throw UsageError(QStringLiteral("a card number is 1 to 20 letters, digits or hyphens, "
                                        "not '") +
                         text + QLatin1Char('\''));
    return text;
}

// The error of a photo that failed after its person was saved, however it failed (a refusal, a
// dropped connection, an answer cut short): the person is on the terminal, and the message says
// so and with which photo.
DeviceException photoFailure(const PersonDraft& person, const QString& state,
                             const VantiroError& error)
{
    // Keeps the status code only when the cause is a DeviceException; any other error gives none.
    // The message reads "NAME (ID) " + state + the cause's message, for example "NAME (ID) was
    // added without a photo: …".
    const auto* refusal = dynamic_cast<const DeviceException*>(&error);
    return DeviceException(person.name + QStringLiteral(" (") + person.employeeNo +
                               QStringLiteral(") ") + state + error.message(),
                           refusal ? refusal->statusCode() : std::nullopt);
}

// Exact, case-sensitive membership: "Male" is refused for --gender. The error names the option by
// its first name and lists the allowed values, as in "--gender takes male|female|unknown".
QString choice(const QCommandLineParser& p, const QCommandLineOption& option,
               const QStringList& allowed)
{
    const QString value = p.value(option);
    if (!allowed.contains(value))
        throw UsageError(QStringLiteral("--") + option.names().first() +
                         QStringLiteral(" takes ") + allowed.join(QLatin1Char('|')));
    return value;
}

// Reads and prepares the photo before anything is sent, so a bad file changes nothing.
std::optional<QByteArray> photoOption(const QCommandLineParser& p)
{
    // Without --photo the result is empty, and the callers then leave the person's photo alone.
    if (!p.isSet(kPhoto))
        return std::nullopt;
    QFile file(p.value(kPhoto));
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError(QStringLiteral("cannot read ") + file.fileName() + QStringLiteral(": ") +
                         file.errorString());
    // Both callers run this before ctx.service(), so an unreadable or unusable file stops the
    // command before any request.
    return prepareFaceJpeg(file.readAll());
}

// Applies the options of `users add` and `users edit` to a draft.
void applyPersonOptions(const QCommandLineParser& p, PersonDraft& draft)
{
    // A name of only spaces is refused, yet a valid name is stored as given, untrimmed.
    if (p.isSet(kName)) {
        if (p.value(kName).trimmed().isEmpty())
            throw UsageError("--name must not be empty");
        draft.name = p.value(kName);
    }
    if (p.isSet(kGender))
        draft.gender = choice(p, kGender,
                              {QStringLiteral("male"), QStringLiteral("female"),
                               QStringLiteral("unknown")});
    if (p.isSet(kType))
        draft.userType = choice(p, kType,
                                {QStringLiteral("normal"), QStringLiteral("visitor"),
                                 QStringLiteral("blackList")});
    // If both flags are given, --admin wins. If neither is given, localUIRight keeps the value the
    // draft already had.
    if (p.isSet(kAdmin) || p.isSet(kNoAdmin))
        draft.localUIRight = p.isSet(kAdmin);
    // --from starts at 00:00 and --to ends at 23:59:59, so the range is inclusive. Giving the same
    // date to both covers that whole day.
    if (p.isSet(kFrom))
        draft.beginTime = QDateTime(parseDateOption(p.value(kFrom), QStringLiteral("from")),
                                    QTime(0, 0));
    if (p.isSet(kTo))
        draft.endTime = QDateTime(parseDateOption(p.value(kTo), QStringLiteral("to")),
                                  QTime(23, 59, 59));
    // Checked after merging with the draft. On edit, a new --to can therefore be refused against
    // the stored begin time even when --from is not given.
    if (draft.endTime < draft.beginTime)
        throw UsageError("--to lies before --from");
}

// The options that both users add and users edit accept.
const QList<QCommandLineOption> personOptions = {kName, kGender, kType, kAdmin, kNoAdmin,
                                                 kFrom,  kTo,     kPhoto};

// A list that holds fewer distinct records than the terminal's own total is not the whole: its
// pages repeated or skipped. Said on stderr, and the exit code is 1, so a script never takes it
// for the terminal's list. `what` names the records ("people", "cards").
int listEnd(CliContext& ctx, const SearchTally& tally, const QString& what)
{
    // When nothing is missing the exit code is 0. Otherwise the count read is compared with the
    // terminal's total, as in "Only 95 of the 100 people …".
    if (!tally.missing())
        return 0;
    ctx.err() << "Only " << tally.read << " of the " << *tally.total << ' ' << what
              << " the terminal reports could be read: its pages repeated or left some out.\n";
    return 1;
}

QCoro::Task<int> usersList(CliContext& ctx)
{
    ctx.parse({}, 0, 0);
    IsapiService* service = co_await ctx.service();
    // The search task is created first and awaited on the next line. Its result carries both the
    // records and the tally that listEnd checks.
    auto searching = service->userSearch();
    const SearchResult<PersonRecord> search = co_await searching;
    const std::vector<PersonRecord>& people = search.records;
    // JSON mode prints an array even when it is empty. Text mode prints a notice instead.
    if (ctx.json()) {
        Json list = Json::array();
        for (const PersonRecord& p : people)
            list.push_back(personJson(p));
        ctx.printJson(list);
    } else {
        if (people.empty())
            ctx.out() << "No people on the terminal.\n";
        // The clock is read once, so every row's status is computed for the same instant.
        const QDateTime now = AppServices::instance().clock->now();
        for (const PersonRecord& p : people)
            ctx.out() << p.employeeNo.leftJustified(12) << ' ' << p.name.leftJustified(28) << ' '
                      << accessStatusName(p.status(now)).leftJustified(12) << ' '
                      << (p.numOfFace > 0 ? "face " : "     ") << fingerprintsText(p.numOfFP)
                      << '\n';
    }
    // The list is printed in full before listEnd decides the exit code, so an incomplete list is
    // still shown but ends with 1.
    co_return listEnd(ctx, search.tally, QStringLiteral("people"));
}

QCoro::Task<int> usersShow(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    IsapiService* service = co_await ctx.service();
    const PersonRecord person = co_await findPerson(service, ctx.positional().first());
    const Json json = personJson(person);
    if (ctx.json()) {
        ctx.printJson(json);
        co_return 0;
    }
    // Text mode walks the same JSON object that --json prints, one key per line padded to 14
    // columns. Null shows as "not reported", strings are unquoted, and numbers and booleans go
    // through dump(), as in "localUIRight  true".
    for (const auto& [key, value] : json.items())
        ctx.out() << QString::fromStdString(key).leftJustified(14)
                  << (value.is_null()      ? QStringLiteral("not reported")
                      : value.is_string() ? QString::fromStdString(value.get<std::string>())
                                          : QString::fromStdString(value.dump()))
                  << '\n';
    co_return 0;
}

QCoro::Task<int> usersAdd(CliContext& ctx)
{
    auto& p = ctx.parse(personOptions, 1, 1);
    // Only add requires --name; edit keeps the stored name.
    if (!p.isSet(kName))
        throw UsageError("users add needs --name");
    PersonDraft draft;
    draft.employeeNo = ctx.positional().first();
    // Defaults are set before the options are applied: from midnight today to the end of the last
    // day terminals accept. --from and --to override them.
    draft.beginTime = QDateTime(AppServices::instance().clock->now().date(), QTime(0, 0));
    draft.endTime = QDateTime(kLastValidDay, QTime(23, 59, 59));
    applyPersonOptions(p, draft);
    // The photo is read before connecting, so a bad file leaves the terminal untouched.
    const std::optional<QByteArray> photo = photoOption(p);
    IsapiService* service = co_await ctx.service();
    // The person is saved first, because the photo belongs to a person who must already exist. A
    // photo failure after this point therefore leaves the person saved, and the message says so.
    co_await service->addUser(draft);
    if (photo) {
        try {
            co_await service->uploadFace(draft.employeeNo, *photo, false);
        } catch (const AnswerLostError& error) {
            throw photoFailure(draft,
                               QStringLiteral("was added; whether its photo was saved is not "
                                              "known: "),
                               error);
        } catch (const VantiroError& error) {
            throw photoFailure(draft, QStringLiteral("was added without a photo: "), error);
        }
    }
    // The JSON result shows what was sent, built from the draft rather than read back from the
    // terminal.
    ctx.done(QStringLiteral("Added ") + draft.name + QStringLiteral(" (") + draft.employeeNo +
                 QStringLiteral(")."),
             draftJson(draft, photo.has_value()));
    co_return 0;
}

QCoro::Task<int> usersEdit(CliContext& ctx)
{
    auto& p = ctx.parse(personOptions, 1, 1);
    IsapiService* service = co_await ctx.service();
    // Reading the current record first lets the options change only what was given. Every other
    // field is copied into the draft unchanged.
    const PersonRecord current = co_await findPerson(service, ctx.positional().first());
    PersonDraft draft{current.employeeNo,
                      current.name,
                      current.gender,
                      current.userType,
                      current.beginTime.value_or(QDateTime(QDate(2000, 1, 1), QTime(0, 0))),
                      current.endTime.value_or(QDateTime(kLastValidDay, QTime(23, 59, 59))),
                      current.localUIRight};
    applyPersonOptions(p, draft);
    const std::optional<QByteArray> photo = photoOption(p);
    // Fields are changed before the photo, so a photo failure below still leaves the new fields in
    // place.
    co_await service->modifyUser(draft);
    if (photo) {
        try {
            co_await service->uploadFace(draft.employeeNo, *photo, true);
        } catch (const FaceReplaceError& error) {
            throw photoFailure(draft,
                               current.numOfFace > 0
                                   ? QStringLiteral("was updated, but the old photo was removed "
                                                    "and the new one was refused: ")
                                   : QStringLiteral("was updated without a photo: "),
                               error);
        } catch (const VantiroError& error) {
            throw photoFailure(draft, QStringLiteral("was updated, but its photo was not changed: "),
                               error);
        }
    }
    ctx.done(QStringLiteral("Updated ") + draft.name + QStringLiteral(" (") + draft.employeeNo +
                 QStringLiteral(")."),
             draftJson(draft, photo.has_value()));
    co_return 0;
}

QCoro::Task<int> usersDelete(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    IsapiService* service = co_await ctx.service();
    // Terminals answer a delete of nobody as done; a mistyped number must not read as a person
    // who lost their access.
    const PersonRecord person = co_await findPerson(service, ctx.positional().first());
    // The delete uses the employeeNo of the record that was found. The message and JSON name that
    // person.
    co_await service->deleteUser(person.employeeNo);
    ctx.done(QStringLiteral("Deleted ") + person.name + QStringLiteral(" (") + person.employeeNo +
                 QStringLiteral(")."),
             {{"employeeNo", sstr(person.employeeNo)}, {"name", sstr(person.name)}});
    co_return 0;
}

QCoro::Task<int> cardsList(CliContext& ctx)
{
    // The single positional argument is the person's employee ID.
    ctx.parse({}, 1, 1);
    IsapiService* service = co_await ctx.service();
    auto searching = service->cardSearch(ctx.positional().first());
    const SearchResult<QString> search = co_await searching;
    if (ctx.json()) {
        Json list = Json::array();
        for (const QString& card : search.records)
            list.push_back(sstr(card));
        ctx.printJson(list);
    } else {
        // Text mode prints nothing at all for a person without cards.
        for (const QString& card : search.records)
            ctx.out() << card << '\n';
    }
    // As with users list, an incomplete card list still prints but exits with 1.
    co_return listEnd(ctx, search.tally, QStringLiteral("cards"));
}

QCoro::Task<int> cardsAdd(CliContext& ctx)
{
    ctx.parse({}, 2, 2);
    const QString employeeNo = ctx.positional().at(0);
    // The strict digits-only check applies to cards typed for adding, while delete uses
    // heldCardNumber. A card with letters can therefore be revoked by hand but not added by hand.
    const QString card = cardNumber(ctx.positional().at(1));
    IsapiService* service = co_await ctx.service();
    co_await service->addCard(employeeNo, card);
    ctx.done(QStringLiteral("Card ") + card + QStringLiteral(" added to ") + employeeNo +
                 QLatin1Char('.'),
             cardJson(employeeNo, card));
    co_return 0;
}

QCoro::Task<int> cardsDelete(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    const QString card = heldCardNumber(ctx.positional().first());
    IsapiService* service = co_await ctx.service();
    // Terminals answer a delete of a card they do not hold as done; a mistyped number must not
    // read as a lost card blocked while that card still opens the door.
    const std::optional<QString> holder = co_await service->cardHolder(card);
    if (!holder)
        throw DeviceException(QStringLiteral("No card ") + card +
                              QStringLiteral(" on the device."));
    co_await service->deleteCard(card);
    ctx.done(QStringLiteral("Card ") + card + QStringLiteral(" of ") + *holder +
                 QStringLiteral(" deleted."),
             cardJson(*holder, card));
    co_return 0;
}

// Unlike cards add, the number comes from the terminal's reader and is not passed through
// cardNumber, so whatever the reader reports is stored.
QCoro::Task<int> cardsCapture(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    const QString employeeNo = ctx.positional().first();
    IsapiService* service = co_await ctx.service();
    // The prompt is shown before captureCard, which waits until a card is presented.
    ctx.progress(QStringLiteral("Hold the card against the terminal's reader…"));
    const QString card = co_await service->captureCard();
    co_await service->addCard(employeeNo, card);
    ctx.done(QStringLiteral("Card ") + card + QStringLiteral(" added to ") + employeeNo +
                 QLatin1Char('.'),
             cardJson(employeeNo, card));
    co_return 0;
}

QCoro::Task<int> fingerprintsList(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    IsapiService* service = co_await ctx.service();
    const std::vector<int> fingers = co_await service->fingerprintSlots(ctx.positional().first(), 0);
    if (ctx.json()) {
        // JSON mode prints the slot numbers as a plain array of integers, such as [1,3].
        ctx.printJson(Json(fingers));
    } else {
        if (fingers.empty())
            ctx.out() << "No fingerprints.\n";
        for (int slot : fingers)
            ctx.out() << "finger " << slot << '\n';
    }
    co_return 0;
}

QCoro::Task<int> fingerprintsCapture(CliContext& ctx)
{
    auto& p = ctx.parse({kSlot}, 1, 1);
    const QString employeeNo = ctx.positional().first();
    std::optional<int> slot;
    if (p.isSet(kSlot))
        slot = parseIntOption(p.value(kSlot), QStringLiteral("slot"), 1, 10);
    IsapiService* service = co_await ctx.service();
    // Without --slot, the lowest free slot is taken. With slots {1, 2, 4} taken, the loop picks 3.
    // When all ten are taken it throws before the person is asked to touch the reader.
    if (!slot) {
        const std::vector<int> taken = co_await service->fingerprintSlots(employeeNo, 0);
        for (int finger = 1; finger <= 10 && !slot; ++finger)
            if (std::find(taken.begin(), taken.end(), finger) == taken.end())
                slot = finger;
        if (!slot)
            throw DeviceException(QStringLiteral("All ten finger slots of ") + employeeNo +
                                  QStringLiteral(" are in use."));
    }
    ctx.progress(QStringLiteral("Place the finger on the terminal's reader…"));
    // The capture is tied to the slot, and the captured data is saved under the same slot for this
    // person.
    const CapturedFinger finger = co_await service->captureFingerprint(*slot);
    co_await service->saveFingerprint(employeeNo, finger.fingerData, *slot);
    ctx.done(QStringLiteral("Fingerprint saved in slot %1 of %2.")
                 .arg(QString::number(*slot), employeeNo),
             fingerJson(employeeNo, *slot));
    co_return 0;
}

QCoro::Task<int> fingerprintsDelete(CliContext& ctx)
{
    ctx.parse({}, 2, 2);
    const QString employeeNo = ctx.positional().at(0);
    const int slot = parseIntOption(ctx.positional().at(1), QStringLiteral("slot"), 1, 10);
    IsapiService* service = co_await ctx.service();
    // As with cards: the terminal answers a delete of an empty slot as done.
    const std::vector<int> taken = co_await service->fingerprintSlots(employeeNo, 0);
    // The slot is checked against the person's actual slots so that a delete of an empty slot is
    // refused rather than reported as done.
    if (std::find(taken.begin(), taken.end(), slot) == taken.end())
        throw DeviceException(QStringLiteral("No fingerprint in slot %1 of %2 on the device.")
                                  .arg(QString::number(slot), employeeNo));
    co_await service->deleteFingerprint(employeeNo, slot);
    ctx.done(QStringLiteral("Fingerprint %1 of %2 deleted.").arg(QString::number(slot), employeeNo),
             fingerJson(employeeNo, slot));
    co_return 0;
}

QCoro::Task<int> facesGet(CliContext& ctx)
{
    auto& p = ctx.parse({kOut}, 1, 1);
    // Checked before connecting, so a missing --out costs no request.
    if (!p.isSet(kOut))
        throw UsageError("faces get needs --out FILE");
    IsapiService* service = co_await ctx.service();
    const PersonRecord person = co_await findPerson(service, ctx.positional().first());
    // The strict read: a link that answers an error page or fails is said so, never saved as
    // the photo or taken for a person without one.
    IsapiBackup reader(*service);
    // An empty result means the person has no photo on the device. It is reported as an error
    // rather than as an empty file.
    const std::optional<QByteArray> photo = co_await reader.backupFace(person);
    if (!photo)
        throw DeviceException(QStringLiteral("The device has no face photo of ") +
                              person.employeeNo + QLatin1Char('.'));
    // QSaveFile writes to a temporary file and renames it only on commit(). A failed or short
    // write leaves any existing file at that path unchanged.
    QSaveFile file(p.value(kOut));
    // A short write counts as a failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(*photo) != photo->size() || !file.commit())
        throw DeviceException(QStringLiteral("Cannot write ") + file.fileName() +
                              QStringLiteral(": ") + file.errorString());
    ctx.done(
        QStringLiteral("Saved %1 (%2 bytes).").arg(file.fileName(), QString::number(photo->size())),
        {{"employeeNo", sstr(person.employeeNo)},
         {"file", sstr(file.fileName())},
         {"bytes", photo->size()}});
    co_return 0;
}

QCoro::Task<int> eventsList(CliContext& ctx)
{
    auto& p = ctx.parse({kFrom, kTo, kPerson, kCap, kFollow}, 0, 0);
    // --follow streams events as they happen, so a date range, person filter or cap would have no
    // meaning with it. Any of them with --follow is refused.
    if (p.isSet(kFollow)) {
        if (p.isSet(kFrom) || p.isSet(kTo) || p.isSet(kPerson) || p.isSet(kCap))
            throw UsageError("--follow takes none of --from, --to, --person and --cap");
        co_return co_await followEvents(ctx);
    }
    if (!p.isSet(kFrom) || !p.isSet(kTo))
        throw UsageError("events needs --from and --to, or --follow");
    const QDate from = parseDateOption(p.value(kFrom), QStringLiteral("from"));
    const QDate to = parseDateOption(p.value(kTo), QStringLiteral("to"));
    if (to < from)
        throw UsageError("--to lies before --from");
    // Without --cap, at most 3000 events are read. An explicit cap must lie in 1 to 1000000.
    const int cap = p.isSet(kCap) ? parseIntOption(p.value(kCap), QStringLiteral("cap"), 1, 1000000)
                                  : 3000;
    IsapiService* service = co_await ctx.service();
    // An unset --person gives an empty value, which is passed on as is.
    const EventResult result = co_await service->fetchEvents(from, to, cap, p.value(kPerson));
    if (ctx.json())
        writeEventsJson(ctx.out(), result);
    else
        writeEventsText(ctx.out(), result);
    // The events read so far are printed first in every case. A paging fault then ends with exit
    // code 1.
    if (result.fault != PagingFault::none) {
        // Not a cap the operator chose: the terminal's answers cannot be read to the end.
        ctx.err() << leftOutNote(result, QStringLiteral("events")) << '\n';
        co_return 1;
    }
    // Reaching the cap is not an error: the exit code stays 0, and stderr suggests a larger --cap.
    if (result.truncated)
        ctx.err() << leftOutNote(result, QStringLiteral("events")) << " Raise --cap to read more.\n";
    co_return 0;
}

} // namespace

// Each entry is keyed by its command words and holds a synopsis for help, a one-line summary and
// the handler coroutine.
void registerPeopleCommands(CommandRegistry& r)
{
    // Appended to both add and edit, which take the same options through personOptions.
    const QString personSynopsis = QStringLiteral(
        " [--name NAME] [--gender male|female|unknown] [--type normal|visitor|blackList] "
        "[--admin|--no-admin] [--from DATE] [--to DATE] [--photo FILE]");
    r[QStringLiteral("users list")] = {QStringLiteral("users list"),
                                       QStringLiteral("people on the terminal"), usersList};
    r[QStringLiteral("users show")] = {QStringLiteral("users show ID"),
                                       QStringLiteral("one person"), usersShow};
    r[QStringLiteral("users add")] = {QStringLiteral("users add ID") + personSynopsis,
                                      QStringLiteral("add a person (--name required)"), usersAdd};
    r[QStringLiteral("users edit")] = {QStringLiteral("users edit ID") + personSynopsis,
                                       QStringLiteral("change a person"), usersEdit};
    r[QStringLiteral("users delete")] = {QStringLiteral("users delete ID"),
                                         QStringLiteral("delete a person"), usersDelete};
    r[QStringLiteral("cards list")] = {QStringLiteral("cards list ID"),
                                       QStringLiteral("a person's cards"), cardsList};
    r[QStringLiteral("cards add")] = {QStringLiteral("cards add ID NUMBER"),
                                      QStringLiteral("give a person a card"), cardsAdd};
    r[QStringLiteral("cards delete")] = {QStringLiteral("cards delete NUMBER"),
                                         QStringLiteral("delete a card"), cardsDelete};
    r[QStringLiteral("cards capture")] = {
        QStringLiteral("cards capture ID"),
        QStringLiteral("read a card at the terminal and give it to a person"), cardsCapture};
    r[QStringLiteral("fingerprints list")] = {QStringLiteral("fingerprints list ID"),
                                              QStringLiteral("a person's finger slots"),
                                              fingerprintsList};
    r[QStringLiteral("fingerprints capture")] = {
        QStringLiteral("fingerprints capture ID [--slot N]"),
        QStringLiteral("enrol a finger at the terminal (first free slot by default)"),
        fingerprintsCapture};
    r[QStringLiteral("fingerprints delete")] = {QStringLiteral("fingerprints delete ID SLOT"),
                                                QStringLiteral("delete a finger"),
                                                fingerprintsDelete};
    r[QStringLiteral("faces get")] = {QStringLiteral("faces get ID --out FILE"),
                                      QStringLiteral("save a person's face photo"), facesGet};
    r[QStringLiteral("events")] = {
        QStringLiteral("events --from DATE --to DATE [--person ID] [--cap N] | events --follow"),
        QStringLiteral("access events, newest first; or each as it happens"), eventsList};
}
