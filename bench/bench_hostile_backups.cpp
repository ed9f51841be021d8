// Opening backup files made to cost: an entry of 1 GiB of zeros (a zip of about 1 MB), three of
// them, a users list of 900 MB, and a list of a million people. Each must be refused as no backup
// in under 2 s with under 200 MiB of peak memory growth; reported are the time, the peak growth
// and the file's own size.

#include "app/backup/backup_archive.h"
#include "app/backup/backup_types.h"
#include "bench/process_memory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 2^30 bytes, 1,073,741,824.
constexpr qint64 GiB = qint64(1) << 30;

// An entry's bytes made as libzip reads them: a head, a unit repeated up to the size, then a
// tail. The entries are far larger than the memory they are made in.
struct Pattern {
    // Laid out in order: head, then unit repeated as needed, then tail. For head "ab", unit "xyz",
    // tail "!" and size 9, the bytes are "abxyzxyz!".
    std::string head;
    std::string unit;
    std::string tail;
    qint64 size = 0;
    // Read position. Only read and the source's open command change it.
    qint64 at = 0;

    // Fills up to length bytes in passes, each copying from whichever part covers the position
    // without crossing into the next part. At the end it returns 0, which tells libzip the data is
    // done.
    qint64 read(char* out, qint64 length)
    {
        const qint64 n = std::min(length, size - at);
        const qint64 headEnd = qint64(head.size());
        const qint64 tailStart = size - qint64(tail.size());
        for (qint64 done = 0; done < n;) {
            const qint64 i = at + done;
            qint64 k = n - done;
            if (i < headEnd) {
                k = std::min(k, headEnd - i);
                std::memcpy(out + done, head.data() + i, size_t(k));
            } else if (i >= tailStart) {
                std::memcpy(out + done, tail.data() + (i - tailStart), size_t(k));
            } else if (unit.size() == 1) {
                k = std::min(k, tailStart - i);
                std::memset(out + done, unit[0], size_t(k));
            } else {
                // Each copy is capped at the unit's end, so the next pass restarts at offset 0.
                const qint64 offset = (i - headEnd) % qint64(unit.size());
                k = std::min({k, tailStart - i, qint64(unit.size()) - offset});
                std::memcpy(out + done, unit.data() + offset, size_t(k));
            }
            done += k;
        }
        at += n;
        return n;
    }
};

// A libzip source callback. state is the heap Pattern given to zip_source_function, and this
// callback owns it.
zip_int64_t patternSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* pattern = static_cast<Pattern*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Rewinding here lets libzip open the source more than once and read it from the start
        // each time.
        pattern->at = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return pattern->read(static_cast<char*>(data), qint64(length));
    case ZIP_SOURCE_CLOSE:
        return 0;
    // Only the uncompressed size is reported as valid.
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zip_uint64_t(pattern->size);
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: // never raised
        std::memset(data, 0, 2 * sizeof(int));
        return 2 * sizeof(int);
    // This is where the Pattern allocated in makeZip is released.
    case ZIP_SOURCE_FREE:
        delete pattern;
        return 0;
    // Lists the commands handled above; -1 ends the list.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return -1;
    }
}

const std::string manifest =
    R"({"format": "vantiro-backup", "formatVersion": 1, "device": {"name": "Lobby"}})";

// A backup file with a manifest and the given entries, deflated as any zip program would.
void makeZip(const QString& path, const std::vector<std::pair<std::string, Pattern>>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at the path.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create " + path.toStdString());
    std::vector<std::pair<std::string, Pattern>> all = entries;
    // The size equals the manifest's length, so the whole manifest is the head and the unit " " is
    // never used.
    all.push_back({"manifest.json", Pattern{manifest, " ", "", qint64(manifest.size())}});
    for (const auto& [name, pattern] : all) {
        // Each source gets its own copy, because the free command deletes it.
        zip_source_t* source = zip_source_function(archive, patternSource, new Pattern(pattern));
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add " + name);
    }
    // libzip reads the sources and deflates them at close, so the gigabyte entries pass through
    // Pattern::read here.
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

Pattern zeros(qint64 size)
{
    return Pattern{"", std::string(1, '\0'), "", size};
}

// The files, made once into a folder of their own.
std::map<std::string, QString>& files()
{
    // Both statics live until the program exits, so every benchmark shares one set of files.
    static QTemporaryDir folder;
    static std::map<std::string, QString> made;
    // Every call after the first returns the files already made.
    if (!made.empty())
        return made;
    const auto make = [&](const std::string& name, std::vector<std::pair<std::string, Pattern>> entries) {
        const QString path = folder.filePath(QString::fromStdString(name) + QStringLiteral(".zip"));
        makeZip(path, entries);
        made[name] = path;
    };
    make("zeros_1GiB", {{"attendance.json", zeros(GiB)}});
    make("zeros_3x1GiB", {{"a.bin", zeros(GiB)}, {"b.bin", zeros(GiB)}, {"c.bin", zeros(GiB)}});
    const std::string person = R"({"user": {"employeeNo": "1", "name": "A"}}, )";
    make("users_900MB",
         {{"users.json", Pattern{R"({"users": [)", person, R"({}]})", qint64(900) * 1000 * 1000}}});
    // Unlike the others, this list is fully built in memory with a distinct number per person. The
    // size equals its length, so the unit is never used.
    std::string people = R"({"users": [)";
    for (int i = 1; i <= 1000000; ++i)
        people += R"({"user": {"employeeNo": ")" + std::to_string(i) + R"("}}, )";
    people += "{}]}";
    make("people_1M",
         {{"users.json", Pattern{people, " ", "", qint64(people.size())}}});
    return made;
}

void BM_RefuseHostileBackup(benchmark::State& state, const std::string& name)
{
    // Any file creation happens here, before the timed loop.
    const QString path = files().at(name);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the file");
            return;
        }
        // The peak is reset before readAll, so the whole file's bytes count in both the time and
        // the memory growth.
        const qint64 base = resetPeakKiB();
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = file.readAll();
        QString refusal;
        try {
            // A normal return leaves refusal empty, which the prefix check below reports as not
            // refused.
            BackupArchive::read(bytes);
        } catch (const BackupFormatException& error) {
            refusal = error.message();
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const qint64 peak = peakResidentKiB() - base;
        if (!refusal.startsWith(QStringLiteral("This file is not a Vantiro backup or is damaged: ")))
            state.SkipWithError(("not refused as damaged: " + refusal.toStdString()).c_str());
        state.counters["seconds"] = seconds;
        state.counters["peak_MiB"] = double(peak) / 1024.0;
        state.counters["file_MiB"] = double(bytes.size()) / (1 << 20);
        // 200 × 1024 KiB is 200 MiB. The counter is 1 only when both the time and memory targets
        // hold.
        state.counters["within_targets"] = seconds < 2.0 && peak < 200 * 1024 ? 1 : 0;
    }
}

BENCHMARK_CAPTURE(BM_RefuseHostileBackup, zeros_1GiB, std::string("zeros_1GiB"))
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefuseHostileBackup, zeros_3x1GiB, std::string("zeros_3x1GiB"))
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefuseHostileBackup, users_900MB, std::string("users_900MB"))
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefuseHostileBackup, people_1M, std::string("people_1M"))
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
