#pragma once

#include <QByteArray>

#include <zip.h>

// A libzip source that an archive is written into: the archive ends up in `bytes`, written once,
// with no file in between and no copy out of libzip's own buffers. Reserving the most it can
// grow to costs address space only; memory is used as it is written.
struct MemoryTarget {
    QByteArray bytes;
    zip_uint64_t at = 0; // where the next write or read goes
    zip_error_t error;
};

// The source over `target`, which must outlive it. Null with `error` set when it cannot be made.
zip_source_t* memoryTargetSource(MemoryTarget& target, zip_error_t* error);
