/*
 * Turns the bytes of a backup zip into a BackupArchive ready for a restore. read unpacks every
 * entry within the per-name limits of backupZipLimits into files, then requires a manifest.json
 * with the expected format name and version, and only then reads users.json into entries and
 * shifts.json into shifts, each only when present. Failures in unpacking, the manifest or the
 * users list become a BackupFormatException whose text is shown to the user, while a bad
 * shifts.json only leaves shifts empty. open runs read in a worker thread; the count methods and
 * faceOf read the finished archive, faceOf looking photos up in files by the name an entry holds.
 */
#include "app/backup/backup_archive.h"

#include "app/backup/backup_format.h"
#include "app/backup/people_count.h"
#include "app/backup/zip_codec.h"
#include "app/isapi/bounded_json.h"
#include "app/isapi/json_read.h"
#include "app/isapi/user_limits.h"

#include "app/backup/in_worker.h"

#include <QLocale>

namespace {

const QString notZip =
    QStringLiteral("This file is not a zip archive, so it is not a Vantiro backup.");
const QString usersDamaged = QStringLiteral("The users list in this backup is damaged.");

// Every message built here shares one prefix, so the reader learns both that the file was refused
// and why.
BackupFormatException damaged(const QString& why)
{
    return BackupFormatException(
        QStringLiteral("This file is not a Vantiro backup or is damaged: ") + why);
}

// The document when it is a JSON object. A tree is only built within the nesting limit: copying,
// printing and reading a deeper one would each recurse past the end of the stack.
Json parseObject(const QByteArray& bytes, const char* entry)
{
    BoundedJson read = readBoundedJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (read.tooDeep)
        throw damaged(QString::fromLatin1(entry) +
                      QStringLiteral(" is nested more deeply than any backup."));
    // Text that did not parse, or parsed to something other than an object, gives a null Json,
    // which each caller treats as a damaged document.
    return read.tree && read.tree->is_object() ? std::move(*read.tree) : Json();
}

// Builds one BackupEntry per item of the "users" list; items whose "user" is not an object, or
// whose person has no employee number, are skipped rather than refused, so the rest of a partly
// damaged list still restores.
std::vector<BackupEntry> readEntries(const QByteArray& usersJson)
{
    // Counted before any tree is built, which would take gigabytes for a million people.
    if (countListedPeople(std::string_view(usersJson.constData(), size_t(usersJson.size())),
                          maxUsersRead) > maxUsersRead)
        throw damaged(QStringLiteral("users.json lists more than %1 people, more than this app "
                                     "reads from any terminal.")
                          .arg(QLocale(QLocale::English).toString(maxUsersRead)));
    const Json doc = parseObject(usersJson, "users.json");
    const Json& users = jsonMember(doc, "users");
    // A null "users" is accepted and read as a list of no people; any other value that is not an
    // array means the file is damaged.
    if (!doc.is_object() || !(users.is_array() || users.is_null()))
        throw BackupFormatException(usersDamaged);
    std::vector<BackupEntry> entries;
    for (const Json& item : users.is_array() ? users : Json::array()) {
        const Json& user = jsonMember(item, "user");
        if (!user.is_object())
            continue;
        BackupEntry entry;
        entry.user = PersonRecord::fromJson(user);
        if (entry.user.employeeNo.isEmpty())
            continue;
        // The whole user object is kept as read, so a restore can send back fields that
        // PersonRecord does not model.
        entry.record = user;
        // Only cards with a "cardNo" member count; a number that appears twice is listed twice in
        // cards, while cardRecords keeps just the later record for it.
        for (const Json* card : searchEntries(item, "cards"))
            if (!jsonMember(*card, "cardNo").is_null()) {
                entry.cards.push_back(jsonText(*card, "cardNo"));
                entry.cardRecords.insert_or_assign(entry.cards.back(), *card);
            }
        for (const Json* finger : searchEntries(item, "fingerprints")) {
            const Json& data = jsonMember(*finger, "fingerData");
            // A fingerprint record without non-empty "fingerData" text is dropped, since it holds
            // no template to send back.
            if (data.is_string() && !data.get_ref<const std::string&>().empty())
                entry.fingerprints.push_back(*finger);
        }
        // face holds the name of the photo's zip entry, not the photo; faceOf resolves that name
        // against files.
        if (const Json& face = jsonMember(item, "face"); !face.is_null())
            entry.face = jsonText(face);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Gives nullopt both when shifts.json cannot be read and when it lists no shifts, so a caller
// cannot tell these two cases apart.
std::optional<ShiftData> readShifts(const QByteArray& shiftsJson)
{
    try {
        ShiftData data = ShiftData::fromJson(parseObject(shiftsJson, "shifts.json"));
        if (!data.shifts.empty())
            return data;
    } catch (const std::exception&) {
        // Shifts are a convenience of this app; a damaged copy never costs the people.
    }
    return std::nullopt;
}

} // namespace

QString BackupEntry::label() const
{
    return personLabel(user.name, user.employeeNo);
}

int BackupArchive::cardCount() const
{
    int count = 0;
    for (const BackupEntry& entry : entries)
        count += int(entry.cards.size());
    return count;
}

int BackupArchive::fingerCount() const
{
    int count = 0;
    for (const BackupEntry& entry : entries)
        count += int(entry.fingerprints.size());
    return count;
}

int BackupArchive::faceCount() const
{
    // Counts only entries whose named photo is really in the zip, so an entry naming a missing
    // photo adds nothing.
    return int(std::count_if(entries.begin(), entries.end(),
                             [this](const BackupEntry& e) { return faceOf(e) != nullptr; }));
}

const QByteArray* BackupArchive::faceOf(const BackupEntry& entry) const
{
    if (!entry.face)
        return nullptr;
    const auto found = files.find(*entry.face);
    return found == files.end() ? nullptr : &found->second;
}

BackupArchive BackupArchive::read(const QByteArray& bytes)
{
    BackupArchive archive;
    try {
        // A later entry with a name already seen replaces the earlier one.
        for (auto& [name, data] : unpackZip(bytes, backupZipLimits()))
            archive.files.insert_or_assign(name, std::move(data));
    } catch (const ZipTooLarge& error) {
        // With no entry name the message refers to the whole file as "it".
        throw damaged((error.entry.isEmpty() ? QStringLiteral("it") : error.entry) +
                      QStringLiteral(" unpacks to more than any backup holds."));
    } catch (const ZipDamaged& error) {
        throw damaged(error.entry + QStringLiteral(" cannot be unpacked."));
    } catch (const ZipError&) {
        throw BackupFormatException(notZip);
    }

    const auto manifestFile = archive.files.find(QStringLiteral("manifest.json"));
    if (manifestFile == archive.files.end())
        throw BackupFormatException(
            QStringLiteral("This zip has no manifest.json, so it is not a Vantiro backup."));
    const Json manifest = parseObject(manifestFile->second, "manifest.json");
    if (!manifest.is_object())
        throw BackupFormatException(QStringLiteral("The backup manifest is damaged."));
    const Json& format = jsonMember(manifest, "format");
    // The format name is checked before the version, so a foreign zip that happens to hold a
    // manifest is told it was not made by this app rather than that its version is wrong.
    if (!format.is_string() || format.get_ref<const std::string&>() != backupFormatName)
        throw BackupFormatException(QStringLiteral("This zip was not made by Vantiro Manager."));
    // A missing or non-numeric version becomes 0, which never equals backupFormatVersion (1), so
    // such a manifest is refused with version 0 in the message.
    const qint64 version = jsonNumber(jsonMember(manifest, "formatVersion")).value_or(0);
    if (version != backupFormatVersion)
        throw BackupFormatException(
            QStringLiteral("This backup uses format version %1, which this version of the app "
                           "cannot read. Update the app and try again.")
                .arg(version));

    if (const auto users = archive.files.find(QStringLiteral("users.json"));
        users != archive.files.end()) {
        try {
            // A BackupFormatException from readEntries already carries its own message and passes
            // through unchanged; any other exception thrown while reading people becomes the
            // generic users message.
            archive.entries = readEntries(users->second);
        } catch (const BackupFormatException&) {
            throw;
        } catch (const std::exception&) {
            throw BackupFormatException(usersDamaged);
        }
    }
    if (const auto shifts = archive.files.find(QStringLiteral("shifts.json"));
        shifts != archive.files.end())
        archive.shifts = readShifts(shifts->second);

    const Json& device = jsonMember(manifest, "device");
    archive.deviceName = jsonText(device, "name");
    if (const Json& serial = jsonMember(device, "serial"); !serial.is_null())
        archive.serial = jsonText(serial);
    // The event count comes from the manifest's counts; read never parses attendance.json.
    archive.events = jsonInt(jsonMember(manifest, "counts"), "events").value_or(0);
    // createdAt is set only when the text parses in the form manifestTime writes, date and time
    // with milliseconds; otherwise it stays empty rather than refusing the file.
    const QDateTime created =
        QDateTime::fromString(jsonText(manifest, "createdAt"), Qt::ISODateWithMs);
    if (created.isValid())
        archive.createdAt = created;
    return archive;
}

QCoro::Task<BackupArchive> BackupArchive::open(QByteArray bytes)
{
    // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
    QCoro::Task<BackupArchive> reading = inWorker([bytes] { return read(bytes); });
    BackupArchive archive = co_await std::move(reading);
    co_return archive;
}
