#include "app/backup/deflate_ahead.h"

#include <QtGlobal>

#include <zlib.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <stdexcept>

namespace {

struct Deflated {
    QByteArray bytes; // a raw deflate stream, as a zip entry holds it
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
};

// Level 6 and the default window and memory, as zip and gzip use by default.
Deflated deflateWhole(const QByteArray& input)
{
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start deflating");
    Deflated out;
    out.size = zip_uint64_t(input.size());
    out.crc = zip_uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(input.constData()),
                                   size_t(input.size())));
    // The bound is only reserved address space: pages are used as they are written.
    out.bytes.resize(qsizetype(deflateBound(&stream, uLong(input.size()))));
    stream.next_out = reinterpret_cast<Bytef*>(out.bytes.data());
    stream.avail_out = uInt(std::min<qsizetype>(out.bytes.size(), 1 << 30));
    const auto* next = reinterpret_cast<const Bytef*>(input.constData());
    size_t left = size_t(input.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // zlib counts in 32 bits; larger entries go in in slices.
        if (stream.avail_in == 0 && left > 0) {
            const size_t slice = std::min<size_t>(left, 1 << 30);
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = uInt(slice);
            next += slice;
            left -= slice;
        }
        if (stream.avail_out == 0) {
            const qsizetype room = out.bytes.size() - qsizetype(stream.total_out);
            if (room == 0) {
                deflateEnd(&stream);
                throw std::runtime_error("deflating overran its bound");
            }
            stream.avail_out = uInt(std::min<qsizetype>(room, 1 << 30));
        }
        status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("deflating failed");
        }
    }
    out.bytes.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Several entries deflate at once, more threads than a small machine has cores. Lowered, they
// still use every idle core, but the event loop's thread gets its turn the moment it wakes.
// (On Linux the nice value belongs to the calling thread alone.)
void yieldToTheEventLoop()
{
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, 0, 10);
#endif
}

struct Ahead {
    std::future<Deflated> pending;
    Deflated done;
    bool ready = false;
    zip_uint64_t at = 0;
    zip_error_t error;

    // The deflated entry, waiting for it the first time. False with the error set when the
    // deflating failed: the exception must not cross libzip's C frames.
    bool wait()
    {
        if (ready)
            return true;
        try {
            done = pending.get();
            ready = true;
        } catch (const std::exception&) {
            zip_error_set(&error, ZIP_ER_MEMORY, 0);
        }
        return ready;
    }
};

zip_int64_t serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* ahead = static_cast<Ahead*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        ahead->at = 0;
        return ahead->wait() ? 0 : -1;
    case ZIP_SOURCE_READ: {
        if (!ahead->wait())
            return -1;
        const zip_uint64_t n = std::min(length, zip_uint64_t(ahead->done.bytes.size()) - ahead->at);
        std::memcpy(data, ahead->done.bytes.constData() + ahead->at, size_t(n));
        ahead->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &ahead->error);
        if (!stat || !ahead->wait())
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                      ZIP_STAT_ENCRYPTION_METHOD;
        stat->size = ahead->done.size;
        stat->comp_size = zip_uint64_t(ahead->done.bytes.size());
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = ahead->done.crc;
        stat->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&ahead->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&ahead->error);
        delete ahead; // waits for a deflate still running
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              zip_source_cmd_t(-1));
    default:
        zip_error_set(&ahead->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source_t* deflateAhead(zip_t* archive, QByteArray data)
{
    auto ahead = std::make_unique<Ahead>();
    zip_error_init(&ahead->error);
    ahead->pending =
        std::async(std::launch::async, [data = std::move(data)] {
            yieldToTheEventLoop();
            return deflateWhole(data);
        });
    zip_source_t* source = zip_source_function(archive, serve, ahead.get());
    if (source)
        ahead.release(); // the source's to free
    else
        zip_error_fini(&ahead->error);
    return source;
}
