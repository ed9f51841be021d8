// Backing up a full terminal and restoring it: 2,000 people with face photos, two fingerprint
// templates and a card each, and 100,000 events, from the simulated terminal in this process
// with no added latency, then into an empty one. Reported: time, requests, the growth of peak
// memory during the run (target: under 3 × the zip's size + 100 MiB for the backup) and the
// longest stop of the event loop (target: under 50 ms, packing included).
// Beside it, packing the same files with Info-ZIP's zip (every entry deflated, as the format
// first had it, and with -n .jpg, the choices the backup makes now: packing no slower than that)
// and python3's zipfile reading each archive back.

#include "app/backup/backup_archive.h"
#include "app/backup/backup_service.h"
#include "app/backup/restore_service.h"
#include "app/backup/zip_codec.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "bench/loop_watch.h"
#include "bench/process_memory.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

namespace {

constexpr int kPeople = 2000;
constexpr int kEvents = 100000;
constexpr qsizetype kPhotoBytes = 40 * 1024; // a terminal's face photo, already JPEG-compressed
constexpr qsizetype kTemplateBytes = 1024;
const QString kPassword = QStringLiteral("bench-pass");
// A fixed now, shared by AppServices and the jobs' clocks, keeps each run independent of the wall
// clock.
const QDateTime kNow(QDate(2025, 3, 20), QTime(14, 5));

QByteArray randomBytes(QRandomGenerator& random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Only whole 32-bit words are filled. Both sizes used here are multiples of 4, so every byte
    // gets a value.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

DeviceConfig configFor(const TerminalSimulator& sim)
{
    DeviceConfig config;
    config.id = QStringLiteral("bench");
    config.name = QStringLiteral("Bench terminal");
    config.host = QStringLiteral("127.0.0.1");
    config.port = sim.port();
    config.password = kPassword;
    return config;
}

std::unique_ptr<TerminalSimulator> startTerminal()
{
    SimSettings settings;
    settings.password = kPassword;
    auto sim = std::make_unique<TerminalSimulator>(settings);
    sim->start();
    return sim;
}

// Built once per process and then reused: the filled source terminal and the last backup's bytes,
// which the restore and packing benchmarks read.
struct Shared {
    std::unique_ptr<TerminalSimulator> source;
    QByteArray zip;
};

Shared& shared()
{
    static Shared state;
    // The source terminal doubles as the built flag, so only the first call fills it.
    if (state.source)
        return state;
    // Done before the simulator starts and before any IsapiService takes AppServices::instance().
    AppServices::installForTests(kNow);
    state.source = startTerminal();
    // A fixed seed gives every run the same photos and templates, and so archives of comparable
    // size.
    QRandomGenerator random(20250320);
    auto& people = state.source->module<PeopleModule>();
    auto& faces = state.source->module<FacesModule>();
    auto& credentials = state.source->module<CredentialsModule>();
    auto& events = state.source->module<EventsModule>();
    for (int i = 1; i <= kPeople; ++i) {
        const QString employeeNo = QString::number(100000 + i);
        people.add({{"employeeNo", sstr(employeeNo)}, {"name", "Person " + std::to_string(i)}});
        // Random content does not compress, much like a photo that is already compressed.
        faces.setPhoto(employeeNo, QByteArray("\xff\xd8\xff\xe0") + randomBytes(random, kPhotoBytes) +
                                       QByteArray("\xff\xd9"));
        for (int finger = 1; finger <= 2; ++finger)
            credentials.fingerprints[employeeNo][finger] =
                QString::fromLatin1(randomBytes(random, kTemplateBytes).toBase64());
        credentials.cards.push_back({QString::number(500000 + i), employeeNo});
    }
    const QDateTime first = kNow.addDays(-80);
    // One event a minute starting 80 days back. 100,000 minutes is about 69 days, so the last
    // event falls about 11 days before kNow, inside the 90-day period the backup asks for. People
    // cycle through 100001 to 102000.
    for (int i = 0; i < kEvents; ++i) {
        const int person = 100001 + i % kPeople;
        events.add(QString::number(person), QStringLiteral("Person ") + QString::number(person - 100000),
                   first.addSecs(qint64(i) * 60), 5, 75);
    }
    return state;
}

void report(benchmark::State& state, qint64 requests, qint64 peakGrowthKiB, double longestMs,
            qsizetype zipBytes)
{
    state.counters["requests"] = double(requests);
    state.counters["peak_MiB"] = double(peakGrowthKiB) / 1024.0;
    // For a 50 MiB zip the target is 3 × 50 + 100 = 250 MiB, set beside peak_MiB.
    state.counters["limit_MiB"] = 3.0 * double(zipBytes) / (1 << 20) + 100.0;
    state.counters["zip_MiB"] = double(zipBytes) / (1 << 20);
    state.counters["loop_stop_ms"] = longestMs;
}

void BM_Backup(benchmark::State& state)
{
    Shared& s = shared();
    for (auto _ : state) {
        // The request log is cleared so that requests counts only this backup's calls.
        s.source->clearRequests();
        IsapiService service(configFor(*s.source), AppServices::instance());
        BackupService job(service, LocalShiftRepository(), ShiftSeed{},
                          std::make_shared<FixedClock>(kNow));
        // peak_MiB is the peak resident size after the run minus this starting value.
        const qint64 base = resetPeakKiB();
        LoopWatch watch;
        const BackupResult result = testing_support::runTask(
            job.run({BackupScope::everything, BackupPeriod::days90, true},
                    std::make_shared<BackupCancel>(), [](BackupProgress) {}),
            std::chrono::minutes(10));
        const double longest = watch.longestMs();
        const qint64 peak = peakResidentKiB() - base;
        // Every count must match the seeded data. Otherwise the run is flagged with an error
        // instead of reporting timings for a partial backup.
        if (result.users != kPeople || result.faces != kPeople || result.events != kEvents)
            state.SkipWithError("the backup is incomplete");
        // BM_Restore and the packing benchmarks read this zip, so BM_Backup must run first in the
        // same process.
        s.zip = result.bytes;
        report(state, qint64(s.source->requests().size()), peak, longest, result.bytes.size());
    }
}
BENCHMARK(BM_Backup)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Restore(benchmark::State& state)
{
    Shared& s = shared();
    if (s.zip.isEmpty()) {
        state.SkipWithError("run with the backup benchmark");
        return;
    }
    for (auto _ : state) {
        // A fresh, empty simulator for each iteration, so every person is added rather than found
        // as existing.
        const auto target = startTerminal();
        IsapiService service(configFor(*target), AppServices::instance());
        const std::unique_ptr<ShiftBook> shifts = ShiftBook::shared(service.config().id);
        RestoreService job(service, *shifts, std::make_shared<FixedClock>(kNow));
        const qint64 base = resetPeakKiB();
        LoopWatch watch;
        // Opening the archive falls inside the measured span, so its memory and loop stops count
        // toward the restore's figures.
        const BackupArchive opened =
            testing_support::runTask(BackupArchive::open(s.zip), std::chrono::minutes(2));
        const auto archive = std::make_shared<const BackupArchive>(opened);
        const QSet<QString> existing = testing_support::runTask(job.existingIds());
        const RestoreResult result = testing_support::runTask(
            job.run(archive, {}, std::make_shared<BackupCancel>(), existing,
                    [](BackupProgress) {}),
            std::chrono::minutes(10));
        const double longest = watch.longestMs();
        const qint64 peak = peakResidentKiB() - base;
        // With an empty target, all kPeople must come back as added, with their faces and no
        // warnings.
        if (result.added != kPeople || result.faces != kPeople || !result.warnings.isEmpty())
            state.SkipWithError("the restore is incomplete");
        // The empty terminal's own growth (every photo stored) is part of the peak.
        report(state, qint64(target->requests().size()), peak, longest, s.zip.size());
    }
}
BENCHMARK(BM_Restore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The backup's files on disk, for the other zip programs.
struct Unpacked {
    // The state is static, so the temporary folder and the files written in it last until the
    // process exits.
    QTemporaryDir folder;
    std::vector<ZipFile> files;
};

Unpacked& unpacked()
{
    static Unpacked state;
    // Unpacked only once, and only after a backup exists. Until then files stays empty and nothing
    // is written under in/.
    if (state.files.empty() && !shared().zip.isEmpty()) {
        state.files = unpackZip(shared().zip);
        // QFile does not create folders, so in/faces is made beforehand; each entry's name is used
        // as a path under in/.
        QDir().mkpath(state.folder.filePath(QStringLiteral("in/faces")));
        for (const auto& [name, data] : state.files) {
            QFile file(state.folder.filePath(QStringLiteral("in/") + name));
            if (file.open(QIODevice::WriteOnly))
                file.write(data);
        }
    }
    return state;
}

// CPU time in ms: this process's, every thread included, or its finished children's. On a
// machine shared with other work, wall time says more about the others than about the packing;
// the CPU spent compares the programs' own work.
double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // Adds user and system time, with seconds and microseconds each turned into ms. For example,
    // 1.25 s user plus 0.25 s system gives 1000 + (250000 + 250000) / 1000 = 1500 ms.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void BM_PackOurs(benchmark::State& state)
{
    Unpacked& in = unpacked();
    qsizetype size = 0;
    const double cpuBefore = cpuMs(RUSAGE_SELF);
    for (auto _ : state)
        size = packZip(in.files).size();
    state.counters["zip_MiB"] = double(size) / (1 << 20);
    // The CPU time spent across the loop, every thread included, divided by the 3 iterations,
    // gives the CPU cost of one pack.
    state.counters["cpu_ms"] = (cpuMs(RUSAGE_SELF) - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_PackOurs)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

bool run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Waits up to 600,000 ms (10 minutes). A timeout, a crash or a non-zero exit code all count as
    // failure.
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void zipCommand(benchmark::State& state, QStringList choices)
{
    Unpacked& in = unpacked();
    // The name carries the number of extra options (0 or 2), so the two zip benchmarks write
    // separate files.
    const QString out = in.folder.filePath(QStringLiteral("zip_") +
                                           QString::number(choices.size()) + QStringLiteral(".zip"));
    // RUSAGE_CHILDREN counts only children that have finished and been waited for, as each run's
    // waitForFinished does.
    const double cpuBefore = cpuMs(RUSAGE_CHILDREN);
    for (auto _ : state) {
        // The old archive is removed outside the timing, since zip would otherwise update an
        // existing archive instead of writing a new one.
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        // -q silences output, -r recurses and -6 sets the compression level. zip runs inside in/
        // with "." so that entry names match the backup's.
        if (!run(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-r"),
                                                    QStringLiteral("-6")} + choices +
                                            QStringList{out, QStringLiteral(".")},
                 in.folder.filePath(QStringLiteral("in"))))
            state.SkipWithError("zip is not installed or failed");
    }
    // The size of the archive written by the last iteration.
    state.counters["zip_MiB"] = double(QFileInfo(out).size()) / (1 << 20);
    state.counters["cpu_ms"] = (cpuMs(RUSAGE_CHILDREN) - cpuBefore) / double(state.iterations());
}

void BM_ZipDeflatingAll(benchmark::State& state)
{
    zipCommand(state, {});
}
BENCHMARK(BM_ZipDeflatingAll)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipStoringJpeg(benchmark::State& state)
{
    // -n .jpg stores files ending in .jpg as they are, without deflating them.
    zipCommand(state, {QStringLiteral("-n"), QStringLiteral(".jpg")});
}
BENCHMARK(BM_ZipStoringJpeg)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PythonReadsOurs(benchmark::State& state)
{
    Unpacked& in = unpacked();
    // The backup's exact bytes are written beside in/, so python reads what BM_Backup produced.
    const QString path = in.folder.filePath(QStringLiteral("ours.zip"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(shared().zip);
    file.close();
    // The script reads every entry in full, so zipfile checks each one's CRC and raises on a bad
    // entry, which gives a non-zero exit.
    const QString read = QStringLiteral(
        "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nfor n in z.namelist(): z.read(n)");
    for (auto _ : state)
        if (!run(QStringLiteral("python3"), {QStringLiteral("-c"), read, path}, in.folder.path()))
            state.SkipWithError("python3 could not read the backup");
}
BENCHMARK(BM_PythonReadsOurs)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
