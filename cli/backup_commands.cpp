// Backing a terminal up into one file and restoring one to a terminal, with a progress bar on a
// terminal and Ctrl-C (or SIGTERM, SIGHUP) as the cancel button.

#include "app/backup/backup_archive.h"
#include "app/backup/backup_rotation.h"
#include "app/backup/backup_service.h"
#include "app/backup/restore_service.h"
#include "app/backup/zip_codec.h"
#include "app/session/app_settings.h"
#include "app/export/attendance_exporter.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/whole_file.h"
#include "cli/cli_context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <atomic>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// The backup file was written, but holds less than the terminal reported (see the warnings).
constexpr int savedWithGaps = 4;

const QCommandLineOption kScope(QStringLiteral("scope"), QString(),
                                QStringLiteral("users|attendance|everything"));
const QCommandLineOption kPeriod(QStringLiteral("period"), QString(),
                                 QStringLiteral("30|90|year|all"));
const QCommandLineOption kNoFingerprints(QStringLiteral("no-fingerprints"));
const QCommandLineOption kOut(QStringLiteral("out"), QString(), QStringLiteral("FILE|DIR"));
const QCommandLineOption kKeep(QStringLiteral("keep"), QString(), QStringLiteral("N"));
const QCommandLineOption kOverwrite(QStringLiteral("overwrite"));
const QCommandLineOption kNoFaces(QStringLiteral("no-faces"));
const QCommandLineOption kNoCards(QStringLiteral("no-cards"));
const QCommandLineOption kNoShifts(QStringLiteral("no-shifts"));
const QCommandLineOption kDryRun(QStringLiteral("dry-run"));
const QCommandLineOption kYes(QStringLiteral("yes"));

// The signals that stop a backup or restore between people: Ctrl-C, `kill` and a closed
// terminal window or session.
constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The job a stop signal cancels. Only an atomic store happens in the handler.
std::atomic<BackupCancel*> interruptible{nullptr};

// Runs inside the signal handler. It reads the atomic pointer and asks that job to cancel. When no
// CancelOnInterrupt is alive the pointer is null, so only the reset below happens.
extern "C" void onInterrupt(int signal)
{
    if (BackupCancel* cancel = interruptible.load())
        cancel->cancel();
    // The same signal a second time ends the program at once.
    std::signal(signal, SIG_DFL);
}

// A stop signal sets the cancel flag while this lives; the job stops at its next check.
class CancelOnInterrupt {
public:
    // The job is published before any handler is installed, so a signal that arrives right after
    // installation already finds it. Each previous handler is kept in the same slot as its signal,
    // for the destructor to put back.
    explicit CancelOnInterrupt(BackupCancel& cancel)
    {
        interruptible = &cancel;
        for (size_t i = 0; i < std::size(stopSignals); ++i)
            _previous[i] = std::signal(stopSignals[i], onInterrupt);
    }
    // Puts back each saved handler first and clears the pointer last. A signal that arrives while
    // the handlers are being restored can still reach the job.
    ~CancelOnInterrupt()
    {
        for (size_t i = 0; i < std::size(stopSignals); ++i)
            std::signal(stopSignals[i], _previous[i]);
        interruptible = nullptr;
    }
    // A copy would restore the handlers and clear the pointer a second time while the original
    // still lives, so copying is forbidden.
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

private:
    using Handler = void (*)(int);
    // Indexed like stopSignals: _previous[i] is what stopSignals[i] did before this guard.
    std::array<Handler, std::size(stopSignals)> _previous{};
};

// One line redrawn in place on stderr, only when stderr is a terminal.
class ProgressBar {
public:
    // Whether to draw is decided once, here. When stderr is a pipe or a file, show() never draws.
    explicit ProgressBar(CliContext& ctx) : _ctx(ctx), _shown(isatty(fileno(stderr))) {}
    // A bar still mid-line, for example when the job throws, still ends with a newline.
    ~ProgressBar() { finish(); }

    // With width 30 and fraction 0.5, filled is 15, so the bar is 15 '#' then 15 '-' followed by
    // "done/total". The cast truncates, so 0.99 gives 29 marks. Without a fraction, the count is
    // appended only once something is done. Otherwise the label stands alone.
    void show(const BackupProgress& progress)
    {
        if (!_shown)
            return;
        constexpr int width = 30;
        QString line = progress.label;
        if (const std::optional<double> fraction = progress.fraction()) {
            const int filled = int(*fraction * width);
            line += QStringLiteral(" [") + QString(filled, QLatin1Char('#')) +
                    QString(width - filled, QLatin1Char('-')) + QStringLiteral("] ") +
                    QString::number(progress.done) + QLatin1Char('/') +
                    QString::number(*progress.total);
        } else if (progress.done > 0) {
            line += QStringLiteral(" ") + QString::number(progress.done);
        }
        // '\r' returns to the line start. The padding to the widest line drawn so far blanks out
        // what is left of a longer earlier line. For example, a 40-character line after a
        // 50-character one is padded to 50.
        _ctx.err() << '\r' << line.leftJustified(_width) << Qt::flush;
        _width = std::max(_width, int(line.size()));
        _drawn = true;
    }
    // Prints the newline only after something was drawn, and then clears the flag. An explicit
    // call followed by the destructor's call ends the line once.
    void finish()
    {
        if (_drawn)
            _ctx.err() << Qt::endl;
        _drawn = false;
    }

private:
    CliContext& _ctx;
    bool _shown;
    bool _drawn = false;
    int _width = 0;
};

// Matches exact, case-sensitive text only. Anything else, including an empty value, is a usage
// error.
BackupPeriod parsePeriod(const QString& text)
{
    if (text == QLatin1String("30"))
        return BackupPeriod::days30;
    if (text == QLatin1String("90"))
        return BackupPeriod::days90;
    if (text == QLatin1String("year"))
        return BackupPeriod::year;
    if (text == QLatin1String("all"))
        return BackupPeriod::all;
    throw UsageError(QStringLiteral("--period is 30, 90, year or all, not '") + text +
                     QLatin1Char('\''));
}

// --out names a folder when it is one (or ends in a slash), else the file itself.
QString outputPath(const QString& out, const QString& fileName)
{
    // Without --out, the file goes into the exporter's default folder under the name the job
    // chose.
    if (out.isEmpty())
        return QDir(AttendanceExporter::defaultFolder()).filePath(fileName);
    // A trailing slash counts as a folder even when no such folder exists yet. For example,
    // "backups/" becomes "backups/" plus the job's file name.
    if (QFileInfo(out).isDir() || out.endsWith(QLatin1Char('/')))
        return QDir(out).filePath(fileName);
    return out;
}

// --keep N: how many of the terminal's backups stay in the folder, this one included.
std::optional<int> keepCount(const QCommandLineParser& args, const QString& out)
{
    // Without --keep, nothing is rotated.
    if (!args.isSet(kKeep))
        return std::nullopt;
    bool number = false;
    const int keep = args.value(kKeep).toInt(&number);
    // Rejects text that is not a number, such as "abc", and any value below 1, such as "0" or
    // "-2".
    if (!number || keep < 1)
        throw UsageError(QStringLiteral("--keep is how many backups to keep, 1 or more, not '") +
                         args.value(kKeep) + QLatin1Char('\''));
    // Only the names this app gives tell the terminal and the time of a backup.
    if (!out.isEmpty() && !QFileInfo(out).isDir() && !out.endsWith(QLatin1Char('/')))
        throw UsageError("--keep needs --out to name a folder, where backups keep their own names");
    return keep;
}

// Removes the terminal's backups beyond the newest `keep` beside the one just written, never
// that one (its minute may sort before a file from a clock that ran ahead). Returns the names
// removed; a file that cannot be removed becomes a warning.
QStringList removeOlderBackups(const QString& written, const QString& deviceName,
                               BackupScope scope, int keep, QStringList& warnings)
{
    QStringList removed;
    const QFileInfo file(written);
    // Scans the folder the new file landed in, for backups of this terminal name and this scope
    // only.
    for (const QString& older :
         backupsBeyondNewest(file.absolutePath(), deviceName, scope, keep)) {
        if (QFileInfo(older) == file)
            continue;
        QFile old(older);
        // A failed removal does not stop the loop. It is reported as a warning, and the remaining
        // files are still tried.
        if (old.remove())
            removed << QFileInfo(older).fileName();
        else
            warnings << QStringLiteral("Could not remove the older backup ") + older +
                            QStringLiteral(": ") + old.errorString();
    }
    return removed;
}

// Also used to list the removed file names, which are plain strings too.
Json warningsJson(const QStringList& warnings)
{
    Json list = Json::array();
    for (const QString& warning : warnings)
        list.push_back(sstr(warning));
    return list;
}

void printWarnings(QTextStream& stream, const QStringList& warnings)
{
    for (const QString& warning : warnings)
        stream << "warning: " << warning << '\n';
    // Flushed so that the warnings are out before the command returns its exit code.
    stream.flush();
}

QCoro::Task<int> runBackup(CliContext& ctx)
{
    // Takes no positional arguments. Options left unset keep BackupOptions' defaults.
    const QCommandLineParser& args =
        ctx.parse({kScope, kPeriod, kNoFingerprints, kOut, kKeep}, 0, 0);
    BackupOptions options;
    if (args.isSet(kScope)) {
        const std::optional<BackupScope> scope = scopeFromName(args.value(kScope));
        if (!scope)
            throw UsageError(QStringLiteral("--scope is users, attendance or everything, not '") +
                             args.value(kScope) + QLatin1Char('\''));
        options.scope = *scope;
    }
    if (args.isSet(kPeriod))
        options.period = parsePeriod(args.value(kPeriod));
    options.fingerprintsIncluded = !args.isSet(kNoFingerprints);
    const QString out = args.value(kOut);
    // Checked before connecting, so a bad --keep fails without contacting the terminal.
    const std::optional<int> keep = keepCount(args, out);

    IsapiService* service = co_await ctx.service();
    AppSettings& settings = AppSettings::instance();
    co_await settings.load();
    // The work rule comes from the app settings, which must be loaded first.
    const ShiftSeed workRule{settings.startMinutes(), settings.graceMinutes(), settings.workDays()};
    BackupService job(*service, LocalShiftRepository(), workRule);

    // The cancel flag is shared with the job, and the guard routes stop signals to it for the rest
    // of this command.
    const auto cancel = std::make_shared<BackupCancel>();
    const CancelOnInterrupt interrupt(*cancel);
    ProgressBar bar(ctx);
    // The callback holds the bar by reference. The bar lives in this frame, so it outlives
    // job.run.
    const std::function<void(BackupProgress)> onProgress = [&bar](BackupProgress progress) {
        bar.show(progress);
    };
    const BackupResult result = co_await job.run(options, cancel, onProgress);
    // Ended before any output, so "Saved ..." does not continue the bar's line.
    bar.finish();

    const QString path = outputPath(out, result.fileName);
    writeWholeFile(path, result.bytes);
    // A backup with warnings may hold less than the terminal: older ones stay beside it.
    QStringList removeFailures;
    // The names removed feed both the JSON "removed" list and the text lines. Failures join the
    // job's warnings in both outputs.
    const QStringList removed =
        keep && result.warnings.isEmpty()
            ? removeOlderBackups(path, service->config().name, options.scope, *keep, removeFailures)
            : QStringList();
    if (ctx.json()) {
        ctx.printJson({{"file", sstr(QFileInfo(path).absoluteFilePath())},
                       {"removed", warningsJson(removed)},
                       {"bytes", result.bytes.size()},
                       {"counts",
                        {{"users", result.users},
                         {"faces", result.faces},
                         {"fingerprints", result.fingerprints},
                         {"cards", result.cards},
                         {"events", result.events},
                         {"shifts", result.shifts}}},
                       {"complete", !result.gaps.any()},
                       {"warnings", warningsJson(result.warnings + removeFailures)}});
    } else {
        // The summary goes to stdout, and the warnings go after it to stderr.
        ctx.out() << "Saved " << QFileInfo(path).absoluteFilePath() << '\n'
                  << "users " << result.users << ", face photos " << result.faces
                  << ", fingerprints " << result.fingerprints << ", cards " << result.cards
                  << ", events " << result.events << ", shifts " << result.shifts << '\n';
        for (const QString& name : removed)
            ctx.out() << "Removed the older backup " << name << '\n';
        ctx.out().flush();
        printWarnings(ctx.err(), result.warnings + removeFailures);
    }
    // A nightly `vantiro backup || alert` must hear of a file that holds less than the
    // terminal, even though the file was written.
    if (result.gaps.any())
        co_return savedWithGaps;
    // Reached only when the file is complete: any backup that could not be removed gives 1.
    co_return removeFailures.isEmpty() ? 0 : 1;
}

QString peopleText(int n)
{
    // 1 gives "1 person". Any other count, 0 included, gives "people".
    return QString::number(n) + (n == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
}

// What the restore would do, as the restore screen shows it before asking.
void printPreview(CliContext& ctx, const QString& file, const BackupArchive& archive,
                  int existing, const std::optional<QString>& terminalSerial,
                  const RestoreOptions& options)
{
    // existing is how many of the file's people are already on the terminal.
    const int total = int(archive.entries.size());
    QTextStream& out = ctx.out();
    out << QFileInfo(file).fileName() << '\n';
    QStringList made;
    // The date is written with an English (US) locale and a fixed pattern, so the preview reads
    // the same whatever the system locale is.
    if (archive.createdAt)
        made << QStringLiteral("Made ") +
                    QLocale(QLocale::English, QLocale::UnitedStates)
                        .toString(*archive.createdAt, QStringLiteral("MMM d, yyyy · HH:mm"));
    if (!archive.deviceName.isEmpty())
        made << QStringLiteral("from ") + archive.deviceName;
    if (!made.isEmpty())
        out << made.join(QLatin1Char(' ')) << '\n';
    // Labels are padded to 26 columns, so the numbers line up in one column.
    const auto row = [&out](const char* label, int value) {
        out << "  " << QString::fromUtf8(label).leftJustified(26) << value << '\n';
    };
    row("People in the file", total);
    row("Not on the terminal yet", total - existing);
    row("Already on the terminal", existing);
    row("Face photos", archive.faceCount());
    row("Cards", archive.cardCount());
    row("Fingerprints", archive.fingerCount());
    if (archive.shifts)
        row("Shifts", int(archive.shifts->shifts.size()));
    if (archive.events > 0)
        row("Scans (archive only)", archive.events);
    // The note appears only when both serials are known and differ. If either is missing, nothing
    // is said.
    if (archive.serial && terminalSerial && *archive.serial != *terminalSerial)
        out << "This backup was made from a different terminal ("
            << (archive.deviceName.isEmpty() ? QStringLiteral("unknown") : archive.deviceName)
            << "). That is fine for moving people to a new terminal, just make sure it is what "
               "you want.\n";
    // When the file has people and none are on the terminal yet, neither note is printed.
    if (total == 0)
        out << "This backup has no users in it (it is attendance only), so there is nothing to "
               "restore to the terminal.\n";
    else if (existing > 0)
        out << (options.overwrite ? QStringLiteral("Overwrite ") + peopleText(existing) +
                                        QStringLiteral(" already on it")
                                  : QStringLiteral("Keep ") + QString::number(existing) +
                                        QStringLiteral(" already on it, adding only what they "
                                                       "lack"))
            << '\n';
    out.flush();
}

bool confirmed(CliContext& ctx)
{
    // The question goes to stderr, which leaves stdout for results.
    ctx.err() << "Restore to the terminal? [y/N] " << Qt::flush;
    QTextStream in(stdin);
    // Only "y" or "yes", in any case and with surrounding spaces ignored, counts as yes. An empty
    // line or end of input means no.
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

QCoro::Task<int> runRestore(CliContext& ctx)
{
    // Exactly one positional argument, the backup file.
    const QCommandLineParser& args = ctx.parse(
        {kOverwrite, kNoFaces, kNoFingerprints, kNoCards, kNoShifts, kDryRun, kYes}, 1, 1);
    const QString file = ctx.positional().front();
    // Overwriting is opt-in. Every other part is restored unless its --no- option is given.
    RestoreOptions options{args.isSet(kOverwrite), !args.isSet(kNoFaces),
                           !args.isSet(kNoFingerprints), !args.isSet(kNoCards),
                           !args.isSet(kNoShifts)};
    const bool dryRun = args.isSet(kDryRun);
    const bool yes = args.isSet(kYes);
    // With stdin not a terminal, no question can be asked. So unless this is a dry run or --yes
    // was given, it stops before reading the file.
    if (!dryRun && !yes && !isatty(fileno(stdin)))
        throw UsageError("restoring writes to the terminal: confirm with --yes when not asked on a "
                         "terminal");

    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw VantiroError(QStringLiteral("%1: %2").arg(file, input.errorString()));
    // The size is checked before readAll, so a file over the zip limit is never read into memory.
    if (input.size() > ZipLimits().maxTotalBytes)
        throw BackupFormatException(QStringLiteral("This file is larger than any Vantiro backup."));
    QByteArray bytes = input.readAll();
    input.close();
    QCoro::Task<BackupArchive> opening = BackupArchive::open(std::move(bytes));
    BackupArchive opened = co_await std::move(opening);
    // Shared and const, because job.run takes it as a shared pointer.
    const auto archive = std::make_shared<const BackupArchive>(std::move(opened));

    IsapiService* service = co_await ctx.service();
    // Shifts are kept per saved terminal; one named only by its address has no place for them.
    if (options.shifts && archive->shifts && service->config().id.isEmpty()) {
        // Turned off before the checks below. A file that holds only shifts, restored to an
        // unsaved terminal, therefore ends at "Nothing to restore".
        options.shifts = false;
        ctx.err() << "Shifts are kept for saved terminals only, so they are left out. Save this "
                     "terminal with `vantiro devices add` and restore with --device to bring "
                     "them back.\n";
    }
    const std::unique_ptr<ShiftBook> shifts = ShiftBook::shared(service->config().id);
    RestoreService job(*service, *shifts);
    // The same set drives the preview count and is handed to job.run.
    const QSet<QString> existing = co_await job.existingIds();
    const std::optional<QString> serial = co_await job.terminalSerial();
    // Counts entries whose employeeNo is already on the terminal. Two entries with the same
    // employeeNo both count.
    const int already = int(std::count_if(archive->entries.begin(), archive->entries.end(),
                                          [&](const BackupEntry& e) {
                                              return existing.contains(e.user.employeeNo);
                                          }));
    // In JSON mode, the text preview is skipped, and only a dry run prints the counts.
    if (!ctx.json())
        printPreview(ctx, file, *archive, already, serial, options);
    // Returns before the emptiness check and the question, so a dry run never writes and always
    // exits 0.
    if (dryRun) {
        if (ctx.json())
            ctx.printJson({{"people", archive->entries.size()},
                           {"new", int(archive->entries.size()) - already},
                           {"existing", already},
                           {"faces", archive->faceCount()},
                           {"cards", archive->cardCount()},
                           {"fingerprints", archive->fingerCount()},
                           {"shifts", archive->shifts ? int(archive->shifts->shifts.size()) : 0},
                           {"events", archive->events}});
        co_return 0;
    }
    // With no people, and shifts absent or turned off, there is nothing to write, and it exits 1.
    if (archive->entries.empty() && !(archive->shifts && options.shifts)) {
        ctx.err() << "Nothing to restore." << Qt::endl;
        co_return 1;
    }
    // --yes skips the question. Any answer other than yes exits 1 before anything is written.
    if (!yes && !confirmed(ctx)) {
        ctx.err() << "Nothing was restored." << Qt::endl;
        co_return 1;
    }

    const auto cancel = std::make_shared<BackupCancel>();
    const CancelOnInterrupt interrupt(*cancel);
    ProgressBar bar(ctx);
    const std::function<void(BackupProgress)> onProgress = [&bar](BackupProgress progress) {
        bar.show(progress);
    };
    // Filled inside the try, so a failure can print the rerun hint before it is rethrown.
    std::optional<RestoreResult> finished;
    try {
        finished = co_await job.run(archive, options, cancel, existing, onProgress);
    } catch (...) {
        // The bar's line is ended first, so the hint starts on a line of its own.
        bar.finish();
        // Said before the failure itself, which the caller prints last.
        ctx.err() << RestoreService::rerunText(options.overwrite) << '\n' << Qt::flush;
        throw;
    }
    const RestoreResult& result = *finished;
    bar.finish();
    if (ctx.json()) {
        ctx.printJson({{"added", result.added},
                       {"overwritten", result.overwritten},
                       {"completed", result.completed},
                       {"left", result.left},
                       {"failed", result.failed},
                       {"faces", result.faces},
                       {"fingerprints", result.fingerprints},
                       {"cards", result.cards},
                       {"shiftsRestored", result.shiftsRestored},
                       {"cancelled", cancel->cancelled()},
                       {"warnings", warningsJson(result.warnings)}});
    } else {
        ctx.out() << "added " << result.added << ", overwritten " << result.overwritten
                  << ", completed " << result.completed << ", left as they were " << result.left
                  << ", failed " << result.failed
                  << ", face photos " << result.faces << ", fingerprints " << result.fingerprints
                  << ", cards " << result.cards << ", shifts "
                  << (result.shiftsRestored ? "restored" : "not restored") << '\n';
        // Restore's warnings go to stdout, after the summary.
        printWarnings(ctx.out(), result.warnings);
    }
    // Printed on stderr in both text and JSON modes.
    if (cancel->cancelled())
        ctx.err() << "Restore stopped after the current person. Run it again to restore the "
                     "rest; people already restored are not written twice."
                  << Qt::endl;
    // A cancelled restore, or one where the terminal refused people, photos, templates, cards,
    // access values or the shifts, did not do all that was asked; its warnings above say what.
    co_return cancel->cancelled() || result.failed > 0 || !result.warnings.isEmpty() ? 1 : 0;
}

} // namespace

// Each entry pairs a usage line and a help text with its handler. The usage lines list the same
// options each handler passes to ctx.parse.
void registerBackupCommands(CommandRegistry& registry)
{
    registry[QStringLiteral("backup")] = {
        QStringLiteral("backup [--scope users|attendance|everything] [--period 30|90|year|all] "
                       "[--no-fingerprints] [--out FILE|DIR] [--keep N]"),
        QStringLiteral("back the terminal up into one zip file (Downloads by default); --keep N "
                       "then removes its older backups of that scope in the folder but the "
                       "newest N; exit 4 when the file holds less than the terminal (the "
                       "warnings say what)"),
        runBackup};
    registry[QStringLiteral("restore")] = {
        QStringLiteral("restore FILE [--overwrite] [--no-faces] [--no-fingerprints] [--no-cards] "
                       "[--no-shifts] [--dry-run] [--yes]"),
        QStringLiteral("show what a backup holds, then write its people to the terminal"),
        runRestore};
}
