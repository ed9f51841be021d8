/*
 * Packs files into a zip held in memory and unpacks one from memory, with libzip handling the
 * format. Both open the archive from a source and hold it in an Archive that discards it unless
 * zip_close has written it. Any libzip failure becomes a ZipError carrying libzip's message.
 * Packing stores JPEG photos and hands every other entry to deflateAhead. Unpacking checks the
 * directory's stated sizes against ZipLimits before inflating anything, then inflates each file
 * entry into a buffer of exactly its stated size.
 */
#include "app/backup/zip_codec.h"

#include "app/backup/deflate_ahead.h"
#include "app/backup/memory_target.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct ArchiveCloser {
    // zip_discard frees the archive without writing it, so an exception while packing produces no
    // output; after a successful zip_close the pointer is released instead.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The text is built before zip_error_fini releases the error it reads from.
[[noreturn]] void fail(const char* what, zip_error_t* error)
{
    const std::string text = std::string(what) + ": " + zip_error_strerror(error);
    zip_error_fini(error);
    throw ZipError(text);
}

[[noreturn]] void fail(const char* what, zip_t* archive)
{
    throw ZipError(std::string(what) + ": " + zip_strerror(archive));
}

// An entry as the archive's directory states it.
struct Stated {
    QString name;
    zip_uint64_t index = 0;
    zip_uint64_t size = 0;
};

// The name's own limit applies only when it is tighter: a 1 GiB general limit and 5 MiB for a name
// give 5 MiB.
qint64 limitFor(const ZipLimits& limits, const QString& name)
{
    return limits.maxBytesOf ? std::min(limits.maxEntryBytes, limits.maxBytesOf(name))
                             : limits.maxEntryBytes;
}

bool isPhoto(const QString& name)
{
    return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

} // namespace

QByteArray packZip(std::vector<ZipFile> files)
{
    MemoryTarget target;
    // The most the archive can take: every entry as it is (deflating may add a little), its
    // headers twice, and the end of the directory.
    qsizetype most = 1024;
    // For one 1000-byte entry with a 10-character name: 1024 + 1000 + 2 + 2 × (40 + 128) = 2362
    // bytes; four bytes per UTF-16 unit covers the name's UTF-8 form.
    for (const auto& [name, data] : files)
        most += data.size() + data.size() / 500 + 2 * (name.size() * 4 + 128);
    target.bytes.reserve(most);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* sink = memoryTargetSource(target, &error);
    if (!sink)
        fail("cannot create the archive", &error);
    // When opening fails, libzip leaves the source with the caller, hence the free.
    zip_t* opened = zip_open_from_source(sink, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!opened) {
        zip_source_free(sink);
        fail("cannot create the archive", &error);
    }
    zip_error_fini(&error);
    Archive archive(opened);
    for (auto& [name, data] : files) {
        // Photos are stored: deflate wins about 0.2 % on a JPEG at most of the packing time.
        // The other entries are handed to their deflating thread, which frees them once done.
        const bool stored = isPhoto(name);
        // A buffer source refers to the bytes without copying them; they stay in `files`, which
        // lives until zip_close reads them. A deflated entry's bytes are moved out instead,
        // leaving an empty array in `files`.
        zip_source_t* source =
            stored ? zip_source_buffer(archive.get(), data.constData(), zip_uint64_t(data.size()), 0)
                   : deflateAhead(archive.get(), std::exchange(data, QByteArray()));
        if (!source)
            fail("cannot add an entry", archive.get());
        const zip_int64_t index =
            zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A source that zip_file_add did not take is still the caller's to free.
        if (index < 0) {
            zip_source_free(source);
            fail("cannot add an entry", archive.get());
        }
        // Compression is chosen per entry after adding it, by the index zip_file_add returned.
        if (stored &&
            zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            fail("cannot set the compression", archive.get());
    }
    // Nothing reaches the target until zip_close; on failure the archive stays open and the
    // Archive discards it.
    if (zip_close(archive.get()) != 0)
        fail("cannot write the archive", archive.get());
    // zip_close freed the archive, so the unique_ptr must not discard it again.
    archive.release(); // closed
    return std::move(target.bytes);
}

std::vector<ZipFile> unpackZip(const QByteArray& bytes, const ZipLimits& limits)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source reads `bytes` in place; they outlive it because the archive is discarded before
    // the function returns.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        fail("cannot read the bytes", &error);
    zip_t* opened = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!opened) {
        zip_source_free(source);
        fail("not a zip archive", &error);
    }
    zip_error_fini(&error);
    Archive archive(opened);

    // The count includes directories and is checked before the directory is walked, so an
    // oversized directory is refused at once.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > limits.maxEntries)
        throw ZipTooLarge("too many entries: " + std::to_string(count));

    // Every entry's size as the directory states it, checked before anything is inflated.
    std::vector<Stated> entries;
    qint64 claimed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // An entry whose name or size libzip cannot state fails the whole archive, since its size
        // could not be checked.
        if (zip_stat_index(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            fail("cannot read the directory", archive.get());
        Stated entry{QString::fromUtf8(stat.name), zip_uint64_t(i), stat.size};
        // Directories are skipped and count toward no size limit, only toward maxEntries.
        if (entry.name.endsWith(QLatin1Char('/')))
            continue;
        // Each entry is checked against its own limit before the running total: with the defaults,
        // five entries stating 1 GiB each pass one by one, but the fifth brings the total to 5 GiB
        // and throws.
        if (stat.size > zip_uint64_t(limitFor(limits, entry.name)))
            throw ZipTooLarge("the directory states " + std::to_string(stat.size) + " bytes",
                              entry.name);
        claimed += qint64(stat.size);
        if (claimed > limits.maxTotalBytes)
            throw ZipTooLarge("the entries inflate to more than the limit");
        entries.push_back(std::move(entry));
    }

    // The directory may lie: inflating stops at the stated size, so no entry takes more memory
    // than its limit allows.
    std::vector<ZipFile> files;
    files.reserve(entries.size());
    for (const Stated& entry : entries) {
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), entry.index, 0));
        if (!file)
            throw ZipDamaged(std::string("cannot open an entry: ") + zip_strerror(archive.get()),
                             entry.name);
        // The buffer is exactly the stated size, which already passed the limits, so a lying
        // directory cannot make it grow.
        QByteArray data(qsizetype(entry.size), Qt::Uninitialized);
        qsizetype filled = 0;
        for (;;) {
            // One byte past the stated size is room enough to see that it holds more.
            char* into = data.data() + filled;
            char spare;
            const bool full = filled == data.size();
            // While room remains, reads go into the buffer; once it is full, a single byte is read
            // into `spare` only to learn whether more follows. An entry stating 10 bytes that
            // inflates to 12 fills 10, then reads one spare byte and throws.
            const zip_int64_t read = zip_fread(file.get(), full ? &spare : into,
                                               full ? 1 : zip_uint64_t(data.size() - filled));
            if (read < 0)
                throw ZipDamaged(std::string("cannot inflate an entry: ") +
                                     zip_file_strerror(file.get()),
                                 entry.name);
            if (read == 0)
                break;
            if (full)
                throw ZipDamaged("an entry inflates beyond what its directory states", entry.name);
            filled += qsizetype(read);
        }
        // A read of 0 before the buffer is full means the entry ended short.
        if (filled != data.size())
            throw ZipDamaged("an entry inflates to less than its directory states", entry.name);
        files.emplace_back(entry.name, std::move(data));
    }
    return files;
}
