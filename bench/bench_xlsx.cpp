// The XLSX writer on 100,000 rows of 6 columns, side by side with openpyxl in write-only mode
// writing the same rows in the same run. Peak memory is each process's peak resident size.

#include "app/export/attendance_exporter.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kRows = 100000;

// ru_maxrss is the peak since the process started, so it can include the work of benchmarks run
// earlier in the same process.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The scans table shape; the same rows as the Python script below.
ExportTable makeTable()
{
    static const QString methods[] = {QStringLiteral("Face"), QStringLiteral("Card"),
                                      QStringLiteral("Fingerprint")};
    ExportTable table{QStringLiteral("Scans"),
                      {QStringLiteral("Date"), QStringLiteral("Time"),
                       QStringLiteral("Employee ID"), QStringLiteral("Name"),
                       QStringLiteral("Method"), QStringLiteral("Result")},
                      {},
                      {}};
    table.rows.reserve(kRows);
    // Every field comes from i alone. For i = 61 the time is 13:01:07 (61 % 24, 61 % 60, 427 %
    // 60), the ID is 1061, the name is "Person 61", the method is methods[1], "Card", and the
    // result is "Accepted" because 61 % 40 is not 0.
    for (int i = 0; i < kRows; ++i) {
        table.rows.push_back(
            {QStringLiteral("2025-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
             QStringLiteral("%1:%2:%3")
                 .arg(i % 24, 2, 10, QLatin1Char('0'))
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .arg(i * 7 % 60, 2, 10, QLatin1Char('0')),
             QString::number(1000 + i % 3000), QStringLiteral("Person %1").arg(i % 3000),
             methods[i % 3],
             i % 40 == 0 ? QStringLiteral("Rejected") : QStringLiteral("Accepted")});
    }
    return table;
}

// Repeats makeTable's formulas row for row. argv[1] is the output path and argv[2] the row count.
// It prints its elapsed seconds and its peak resident MB, separated by a space.
const char* kOpenpyxl = R"(
import resource, sys, time, openpyxl
start = time.perf_counter()
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Scans")
sheet.append(["Date", "Time", "Employee ID", "Name", "Method", "Result"])
methods = ["Face", "Card", "Fingerprint"]
for i in range(int(sys.argv[2])):
    sheet.append(["2025-03-%02d" % (i % 28 + 1), "%02d:%02d:%02d" % (i % 24, i % 60, i * 7 % 60),
                  str(1000 + i % 3000), "Person %d" % (i % 3000), methods[i % 3],
                  "Rejected" if i % 40 == 0 else "Accepted"])
book.save(sys.argv[1])
print(time.perf_counter() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0)
)";

void BM_XlsxWriter(benchmark::State& state)
{
    // Built once, so table construction is outside the timed loop.
    const std::vector<ExportTable> tables{makeTable()};
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray file = AttendanceExporter::xlsx(tables);
        // Only the last iteration's size is kept. Each iteration writes the same rows.
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["rows"] = kRows;
    state.counters["file_kb"] = double(bytes) / 1024.0;
    // Taken after the loop, so the table and every file written in the loop count toward it.
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_XlsxWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// openpyxl's own time for the workbook (interpreter start-up excluded), as manual time, with our
// writer timed on the same rows in the same iteration: "speedup" is openpyxl's time over ours.
void BM_OpenpyxlWriteOnly(benchmark::State& state)
{
    // Holds openpyxl's output file and is removed with its contents when this goes out of scope.
    QTemporaryDir dir;
    const std::vector<ExportTable> tables{makeTable()};
    for (auto _ : state) {
        QElapsedTimer ours;
        ours.start();
        // Our writer runs first, in the same iteration, on the same table as the script.
        benchmark::DoNotOptimize(AttendanceExporter::xlsx(tables).size());
        const double oursSeconds = double(ours.nsecsElapsed()) / 1e9;
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromLatin1(kOpenpyxl),
                      dir.filePath(QStringLiteral("openpyxl.xlsx")), QString::number(kRows)});
        // Waits up to five minutes. A timeout or a non-zero exit ends the benchmark with an error
        // rather than recording a time.
        if (!python.waitForFinished(300000) || python.exitCode() != 0) {
            state.SkipWithError("python3 with openpyxl is not available");
            break;
        }
        // simplified() collapses the trailing newline, so splitting on spaces gives seconds, then
        // MB. A missing field gives an empty string, which reads as 0.
        const QStringList figures =
            QString::fromUtf8(python.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        const double theirs = figures.value(0).toDouble();
        // With UseManualTime, openpyxl's own time is the reported time, so Python's start-up is
        // not counted.
        state.SetIterationTime(theirs);
        state.counters["peak_rss_mb"] = figures.value(1).toDouble();
        state.counters["ours_ms"] = oursSeconds * 1000.0;
        // For example, 4.0 s for openpyxl against 0.5 s for ours gives 8.
        state.counters["speedup"] = theirs / oursSeconds;
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_OpenpyxlWriteOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
