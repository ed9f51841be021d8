#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

// One file of a zip: its name inside the archive and its bytes.
using ZipFile = std::pair<QString, QByteArray>;

// What an archive may hold before reading it would exhaust memory: a few kilobytes of zip can
// claim to inflate to terabytes.
struct ZipLimits {
    qint64 maxEntries = 200000;
    qint64 maxEntryBytes = qint64(1) << 30; // 1 GiB
    qint64 maxTotalBytes = qint64(4) << 30; // 4 GiB
    // A tighter limit for an entry by its name, where the caller knows what the entry holds.
    std::function<qint64(const QString& name)> maxBytesOf;
};

// The archive is unreadable or breaks a limit; `what()` says which, for the log.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of one entry, or of the archive as a whole when `entry` is empty.
class ZipEntryError : public ZipError {
public:
    ZipEntryError(const std::string& what, QString entry = {})
        : ZipError(what), entry(std::move(entry))
    {
    }
    QString entry;
};

// The archive, or an entry, is larger than the limits allow.
class ZipTooLarge : public ZipEntryError {
public:
    using ZipEntryError::ZipEntryError;
};

// An entry's bytes do not inflate, or inflate to more than the directory says they hold.
class ZipDamaged : public ZipEntryError {
public:
    using ZipEntryError::ZipEntryError;
};

// A zip of the files in the given order. JPEG photos are stored: deflate wins about 0.2 % on
// them at most of the packing time, and every zip reader reads stored entries. Everything else
// is deflated, on threads of their own while the photos are written. The files are taken so
// that each text is freed once deflated. Throws ZipError.
QByteArray packZip(std::vector<ZipFile> files);

// Every file entry (directories skipped), in archive order. Throws ZipTooLarge past a limit,
// judged by the sizes the directory states before anything is inflated and by the bytes
// inflated while reading; ZipDamaged for an entry that cannot be inflated or holds more than
// stated; ZipError when the bytes are not a readable zip.
std::vector<ZipFile> unpackZip(const QByteArray& bytes, const ZipLimits& limits = {});
