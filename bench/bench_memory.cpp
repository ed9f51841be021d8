// Peak memory of the two places where the CLI handles the largest data:
// - `events` output of 500,000 events, as JSON and as text: both are written record by record,
//   so either should peak within twice the events' own size (`peak_per_records` at most 2).
// - Face photo preparation of a 200-megapixel JPEG and PNG: decoded scaled down while reading,
//   the peak should stay well under 500 MB (`peak_MiB`).
// Memory is the resident high-water mark of the process, reset before each measurement
// (/proc/self/clear_refs), above what was resident before.

#include "app/isapi/face_jpeg.h"
#include "bench/process_memory.h"
#include "cli/event_output.h"
#include "tests/support/large_pictures.h"

#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>


namespace {

constexpr int kEvents = 500000;

EventResult manyEvents()
{
    EventResult result;
    result.events.reserve(kEvents);
    const QDateTime start(QDate(2025, 3, 1), QTime(6, 0));
    for (int i = 0; i < kEvents; ++i)
        result.events.push_back({QString::number(1 + i % 2000),
                                 QStringLiteral("Person %1").arg(1 + i % 2000),
                                 start.addSecs(kEvents - i), 5, i % 7 == 0 ? 76 : 75});
    result.total = kEvents;
    return result;
}

void outputPeak(benchmark::State& state, void (*write)(QTextStream&, const EventResult&))
{
    const qint64 before = resetPeakKiB();
    const EventResult result = manyEvents();
    const qint64 records = resetPeakKiB() - before;
    QFile sink(QStringLiteral("/dev/null"));
    sink.open(QIODevice::WriteOnly);
    qint64 peak = 0;
    for (auto _ : state) {
        const qint64 base = resetPeakKiB();
        QTextStream out(&sink);
        write(out, result);
        out.flush();
        peak = std::max(peak, peakResidentKiB() - base);
    }
    state.counters["records_MiB"] = double(records) / 1024.0;
    state.counters["peak_MiB"] = double(records + peak) / 1024.0;
    state.counters["peak_per_records"] = double(records + peak) / double(std::max<qint64>(records, 1));
}

void BM_EventsJsonOutput(benchmark::State& state)
{
    outputPeak(state, writeEventsJson);
}
BENCHMARK(BM_EventsJsonOutput)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EventsTextOutput(benchmark::State& state)
{
    outputPeak(state, writeEventsText);
}
BENCHMARK(BM_EventsTextOutput)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 200-megapixel picture, as a phone's largest camera mode takes.
constexpr int kWidth = 16320;
constexpr int kHeight = 12240;

void photoPeak(benchmark::State& state, const QByteArray& photo)
{
    qint64 peak = 0;
    for (auto _ : state) {
        const qint64 base = resetPeakKiB();
        benchmark::DoNotOptimize(prepareFaceJpeg(photo));
        peak = std::max(peak, peakResidentKiB() - base);
    }
    state.counters["photo_MB"] = double(photo.size()) / 1e6;
    state.counters["peak_MiB"] = double(peak) / 1024.0;
}

void BM_PrepareJpeg200MP(benchmark::State& state)
{
    photoPeak(state, streamedJpeg(kWidth, kHeight));
}
BENCHMARK(BM_PrepareJpeg200MP)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PreparePng200MP(benchmark::State& state)
{
    photoPeak(state, streamedPng(kWidth, kHeight));
}
BENCHMARK(BM_PreparePng200MP)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
