/*
 * Gives libzip a read-write source over a MemoryTarget, so an archive is written into the struct's
 * QByteArray and can be read back from it. Every command works on the one shared `at` cursor:
 * writes grow `bytes` to fit, seeks and tells use the same position, and a begin-write, rollback
 * or remove empties the buffer. Failures are kept in the target's own `error`, which libzip
 * fetches with ZIP_SOURCE_ERROR.
 */
#include "app/backup/memory_target.h"

#include <algorithm>
#include <cstring>

namespace {

// Stores `code` in the target's error and returns -1, which tells libzip the command failed.
zip_int64_t fail(MemoryTarget& target, int code)
{
    zip_error_set(&target.error, code, 0);
    return -1;
}

// libzip computes the new offset from its seek arguments, relative to `at` or to the current size.
// It reports invalid arguments through the target's error, and the cursor moves only when the
// offset is valid.
zip_int64_t seek(MemoryTarget& target, void* data, zip_uint64_t length)
{
    const zip_int64_t to = zip_source_seek_compute_offset(
        target.at, zip_uint64_t(target.bytes.size()), data, length, &target.error);
    if (to < 0)
        return -1;
    target.at = zip_uint64_t(to);
    return 0;
}

// Writing past the end grows the buffer: with 100 bytes held and `at` at 90, a 20-byte write
// resizes it to 110 and leaves `at` at 110.
zip_int64_t write(MemoryTarget& target, const void* data, zip_uint64_t length)
{
    // libzip appends, and goes back only to fill in a header it wrote before the entry's data.
    const zip_uint64_t end = target.at + length;
    if (end > zip_uint64_t(target.bytes.size()))
        target.bytes.resize(qsizetype(end));
    std::memcpy(target.bytes.data() + target.at, data, size_t(length));
    target.at = end;
    return zip_int64_t(length);
}

zip_int64_t serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    MemoryTarget& target = *static_cast<MemoryTarget*>(state);
    switch (command) {
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        target.bytes.resize(0);
        target.at = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        return write(target, data, length);
    case ZIP_SOURCE_SEEK_WRITE:
    case ZIP_SOURCE_SEEK:
        return seek(target, data, length);
    case ZIP_SOURCE_TELL_WRITE:
    case ZIP_SOURCE_TELL:
        return zip_int64_t(target.at);
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_OPEN:
        target.at = 0;
        return 0;
    // Copies at most what is left after `at`. A cursor at or past the end copies 0 bytes, which
    // libzip reads as the end of the data.
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n =
            std::min(length, zip_uint64_t(target.bytes.size()) - std::min(target.at, zip_uint64_t(target.bytes.size())));
        std::memcpy(data, target.bytes.constData() + target.at, size_t(n));
        target.at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &target.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE;
        stat->size = zip_uint64_t(target.bytes.size());
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE,
            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
            ZIP_SOURCE_REMOVE, zip_source_cmd_t(-1));
    default:
        return fail(target, ZIP_ER_OPNOTSUPP);
    }
}

} // namespace

zip_source_t* memoryTargetSource(MemoryTarget& target, zip_error_t* error)
{
    // The error is initialised before the source exists, so ZIP_SOURCE_ERROR can report it from
    // the first command.
    zip_error_init(&target.error);
    return zip_source_function_create(serve, &target, error);
}
