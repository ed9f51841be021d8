// Commands on the shifts that this program keeps per saved terminal. Shifts live in the local
// preferences, keyed by the saved entry's id; the terminal is asked only who is on it.

#include "app/session/app_settings.h"
#include "app/isapi/isapi_service.h"
#include "app/shifts/shift_book.h"
#include "app/shifts/shift_rules.h"
#include "cli/cli_context.h"

#include <QRegularExpression>

// Declared here because the commands inside the anonymous namespace call it. Its definition
// follows that namespace.
QCoro::Task<std::unique_ptr<ShiftBook>> loadShiftBook(CliContext& ctx);

namespace {

// Options shared by the shift commands. Each command passes ctx.parse only the ones it takes.
const QCommandLineOption kName(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
const QCommandLineOption kStart(QStringLiteral("start"), QString(), QStringLiteral("HH:MM"));
const QCommandLineOption kEnd(QStringLiteral("end"), QString(), QStringLiteral("HH:MM"));
const QCommandLineOption kLate(QStringLiteral("late"), QString(), QStringLiteral("MIN"));
const QCommandLineOption kEarly(QStringLiteral("early"), QString(), QStringLiteral("MIN|none"));
const QCommandLineOption kBreak(QStringLiteral("break"), QString(), QStringLiteral("MIN"));
const QCommandLineOption kDays(QStringLiteral("days"), QString(), QStringLiteral("DAYS"));
const QCommandLineOption kColor(QStringLiteral("color"), QString(), QStringLiteral("AARRGGBB"));
const QCommandLineOption kDefault(QStringLiteral("default"));
const QCommandLineOption kMoveTo(QStringLiteral("move-to"), QString(), QStringLiteral("ID"));
const QCommandLineOption kFrom(QStringLiteral("from"), QString(), QStringLiteral("DATE"));
const QCommandLineOption kTo(QStringLiteral("to"), QString(), QStringLiteral("DATE"));
const QCommandLineOption kFollowDefault(QStringLiteral("follow-default"));

// Accepts H:MM or HH:MM from 0:00 to 23:59 and returns minutes since midnight. "7:05" gives 425
// and "23:59" gives 1439, while "24:00" and "7:5" are refused.
int parseClock(const QString& text, const QString& option)
{
    static const QRegularExpression pattern(QStringLiteral("^([01]?\\d|2[0-3]):([0-5]\\d)$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        throw UsageError(QString(QStringLiteral("--") + option +
                                 QStringLiteral(" needs a time as HH:MM, not '") + text +
                                 QLatin1Char('\''))
                             .toStdString());
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

// "1,2,3", "1-5" or a mix such as "1-3,6"; ISO weekdays, 1 = Monday.
QSet<int> parseDays(const QString& text)
{
    // The set removes duplicates, so "1-3,2" gives {1,2,3}. Empty pieces such as in "1,,3" are
    // skipped, and an empty text gives an empty set.
    QSet<int> days;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // One piece gives a single day, because first and last are then the same element. "5"
        // gives {5}, "1-3" gives 1 to 3, and "1-2-3" is refused.
        const QStringList range = part.split(QLatin1Char('-'));
        if (range.size() > 2)
            throw UsageError("--days takes weekdays 1-7 as a list or ranges, e.g. 1-5 or 1,3,5");
        const int first = parseIntOption(range.first().trimmed(), QStringLiteral("days"), 1, 7);
        const int last = parseIntOption(range.last().trimmed(), QStringLiteral("days"), 1, 7);
        // A reversed range such as "5-3" is refused rather than read as empty.
        if (last < first)
            throw UsageError("--days ranges run from the lower weekday to the higher");
        for (int day = first; day <= last; ++day)
            days.insert(day);
    }
    return days;
}

quint32 parseColor(const QString& text)
{
    bool ok = false;
    // Parsed as hexadecimal with alpha first. "FF3D5AFE" gives 0xFF3D5AFE, and the length check
    // refuses "3D5AFE".
    const quint32 color = text.toUInt(&ok, 16);
    if (!ok || text.size() != 8)
        throw UsageError("--color needs eight hexadecimal digits AARRGGBB, e.g. FF3D5AFE");
    return color;
}

// Taken by both shifts add and shifts edit. add also requires --name, --start and --end.
const QList<QCommandLineOption> kShiftOptions = {kName,  kStart, kEnd,   kLate,   kEarly,
                                                 kBreak, kDays,  kColor, kDefault};

// Applies the options that were given to `shift`; the others keep its values.
void applyOptions(const QCommandLineParser& p, Shift& shift)
{
    if (p.isSet(kName)) {
        // The name is trimmed before it is stored, so "  Early " becomes "Early".
        shift.name = p.value(kName).trimmed();
        if (shift.name.isEmpty())
            throw UsageError("--name must not be empty");
    }
    if (p.isSet(kStart))
        shift.start = parseClock(p.value(kStart), QStringLiteral("start"));
    if (p.isSet(kEnd))
        shift.end = parseClock(p.value(kEnd), QStringLiteral("end"));
    if (p.isSet(kLate))
        shift.late = parseIntOption(p.value(kLate), QStringLiteral("late"), 0, 1440);
    if (p.isSet(kEarly)) {
        // "none" clears the value, and printShift then shows early leave as not tracked.
        if (p.value(kEarly) == QLatin1String("none"))
            shift.early.reset();
        else
            shift.early = parseIntOption(p.value(kEarly), QStringLiteral("early"), 0, 1440);
    }
    if (p.isSet(kBreak))
        shift.breakMinutes = parseIntOption(p.value(kBreak), QStringLiteral("break"), 0, 1440);
    if (p.isSet(kDays))
        shift.days = parseDays(p.value(kDays));
    if (p.isSet(kColor))
        shift.color = parseColor(p.value(kColor));
}

const Shift& existing(const ShiftBook& book, const QString& id)
{
    // An unknown id throws ShiftException. The callers use this both for the record and as an
    // existence check.
    const Shift* shift = book.byId(id);
    if (!shift)
        throw ShiftException(QStringLiteral("That shift no longer exists."));
    return *shift;
}

void printShift(CliContext& ctx, const ShiftBook& book, const Shift& s)
{
    // Prints two lines: the id, the name and a "(default)" mark, then the times, the days, the
    // limits and how many people are assigned to this shift.
    ctx.out() << s.id << "  " << s.name << (s.id == book.defaultId() ? " (default)" : "") << '\n'
              << "    " << s.timeRangeLabel() << ", " << s.daysLabel() << ", late after " << s.late
              << " min, early leave "
              << (s.early ? QString::number(*s.early) + QStringLiteral(" min")
                          : QStringLiteral("not tracked"))
              << ", break " << s.breakMinutes << " min, " << book.assignedCount(s.id)
              << " assigned\n";
}

void report(CliContext& ctx, const ShiftBook& book, const Shift& shift, const char* done)
{
    // JSON mode prints only the shift itself. Text mode puts the verb, such as "Added" or
    // "Default:", in front of printShift.
    if (ctx.json())
        ctx.printJson(shift.toJson());
    else {
        ctx.out() << done << ' ';
        printShift(ctx, book, shift);
    }
}

QCoro::Task<int> list(CliContext& ctx)
{
    ctx.parse({}, 0, 0);
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    if (ctx.json()) {
        // JSON mode dumps the whole book's data, not only the shift list that text mode prints.
        ctx.printJson(book->data().toJson());
        co_return 0;
    }
    for (const Shift& shift : book->shifts())
        printShift(ctx, *book, shift);
    co_return 0;
}

// Add and edit end alike: the shift stored, and made the default on request.
QCoro::Task<int> store(CliContext& ctx, ShiftBook* book, Shift shift, bool makeDefault,
                       const char* done)
{
    // The shift is checked against all stored shifts before anything is saved, so a rejected shift
    // changes nothing.
    if (const QString problem = shiftProblem(shift, book->shifts()); !problem.isEmpty())
        throw UsageError(problem);
    co_await book->upsert(shift);
    // setDefault runs after upsert, so a new shift's id is already in the book when it is made the
    // default.
    if (makeDefault)
        co_await book->setDefault(shift.id);
    report(ctx, *book, shift, done);
    co_return 0;
}

QCoro::Task<int> add(CliContext& ctx)
{
    auto& p = ctx.parse(kShiftOptions, 0, 0);
    if (!p.isSet(kName) || !p.isSet(kStart) || !p.isSet(kEnd))
        throw UsageError("shifts add needs --name, --start and --end");
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    Shift shift;
    // A fresh id from the book, followed by the options. Fields not given keep the default values
    // of Shift.
    shift.id = ShiftBook::newId();
    applyOptions(p, shift);
    co_return co_await store(ctx, book.get(), shift, p.isSet(kDefault), "Added");
}

QCoro::Task<int> edit(CliContext& ctx)
{
    auto& p = ctx.parse(kShiftOptions, 1, 1);
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    // Works on a copy of the stored shift. The book changes only when store upserts it.
    Shift shift = existing(*book, ctx.positional().first());
    applyOptions(p, shift);
    co_return co_await store(ctx, book.get(), shift, p.isSet(kDefault), "Updated");
}

QCoro::Task<int> duplicate(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    const Shift copy = co_await book->duplicate(ctx.positional().first());
    report(ctx, *book, copy, "Added");
    co_return 0;
}

QCoro::Task<int> makeDefault(CliContext& ctx)
{
    ctx.parse({}, 1, 1);
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    co_await book->setDefault(ctx.positional().first());
    // Reports the book's default after the change, so the output shows the shift that actually
    // became the default.
    report(ctx, *book, book->defaultShift(), "Default:");
    co_return 0;
}

QCoro::Task<int> removeShift(CliContext& ctx)
{
    auto& p = ctx.parse({kMoveTo}, 1, 1);
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    const QString id = ctx.positional().first();
    // The name is read before removal, because after remove the id can no longer be looked up for
    // the message.
    const QString name = existing(*book, id).name;
    std::optional<QString> moveTo;
    if (p.isSet(kMoveTo))
        moveTo = p.value(kMoveTo);
    co_await book->remove(id, moveTo);
    ctx.done(QStringLiteral("Deleted ") + name + QLatin1Char('.'),
             {{"id", sstr(id)}, {"name", sstr(name)}, {"movedTo", jsonText(moveTo)}});
    co_return 0;
}

QString peopleCount(qsizetype n)
{
    // 1 gives "1 person", while 0 and 2 give "0 people" and "2 people".
    return QString::number(n) + (n == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
}

// " from 2025-03-01 to 2025-03-10", " from 2025-03-01 on", " until …", or "" for good.
QString rangeText(const std::optional<QDate>& from, const std::optional<QDate>& to)
{
    if (from && to)
        return QStringLiteral(" from ") + from->toString(Qt::ISODate) + QStringLiteral(" to ") +
               to->toString(Qt::ISODate);
    if (from)
        return QStringLiteral(" from ") + from->toString(Qt::ISODate) + QStringLiteral(" on");
    if (to)
        return QStringLiteral(" until ") + to->toString(Qt::ISODate);
    return QString();
}

// Says exactly what changed: what was added, and which assignments with the same range were
// replaced or removed.
QString assignReport(const ShiftBook& book, const std::optional<QString>& shiftId,
                     const AssignOutcome& outcome, const std::optional<QDate>& from,
                     const std::optional<QDate>& to)
{
    // With neither date given, the assignment is standing, meaning it holds for good.
    const bool standing = !from && !to;
    const QString range = rangeText(from, to);
    // Singular or plural follows the number removed: 1 gives " assignment", anything else gives "
    // assignments".
    const QString assignments = outcome.removed == 1 ? QStringLiteral(" assignment")
                                                     : QStringLiteral(" assignments");
    // Assigning to a shift produces, for example, "Assigned 3 people to Early for good, replacing
    // 1 standing assignment."
    if (shiftId) {
        QString text = QStringLiteral("Assigned ") + peopleCount(outcome.added) +
                       QStringLiteral(" to ") + existing(book, *shiftId).name +
                       (standing ? QStringLiteral(" for good") : range);
        if (outcome.removed > 0)
            text += QStringLiteral(", replacing ") + QString::number(outcome.removed) +
                    (standing ? QStringLiteral(" standing") : QString()) + assignments +
                    (standing ? QString() : QStringLiteral(" with the same dates"));
        return text + QLatin1Char('.');
    }
    // With --follow-default nothing is added, so the report covers only removals, or states that
    // nothing matched the range.
    if (outcome.removed == 0)
        return standing ? QStringLiteral("Nothing changed: none of them has a standing assignment.")
                        : QStringLiteral("Nothing changed: none of them has an assignment") +
                              range + QLatin1Char('.');
    // Removing standing assignments names the default shift, because those people now follow it.
    if (standing)
        return QStringLiteral("Removed ") + QString::number(outcome.removed) +
               QStringLiteral(" standing") + assignments + QStringLiteral("; without one, a "
                                                                          "person follows the "
                                                                          "default shift, ") +
               book.defaultShift().name + QLatin1Char('.');
    return QStringLiteral("Removed ") + QString::number(outcome.removed) + assignments + range +
           QLatin1Char('.');
}

// A mistyped employee number would be assigned a shift that nobody works, and the person meant
// would stay on their old one without a word. Refused as a usage error, before anything is kept.
QCoro::Task<> requireOnTerminal(CliContext& ctx, QStringList people)
{
    // Every person on the terminal is fetched once, and the given numbers are checked against that
    // set.
    IsapiService* service = co_await ctx.service();
    QSet<QString> known;
    for (const PersonRecord& person : co_await service->allUsers())
        known.insert(person.employeeNo);
    QStringList unknown;
    // Unknown numbers are listed once each, in the order given. For "7 9 7" with 7 unknown, the
    // error names only "Employee ID 7".
    for (const QString& emp : people)
        if (!known.contains(emp) && !unknown.contains(emp))
            unknown << emp;
    if (!unknown.isEmpty())
        throw UsageError(QStringLiteral("nobody on the terminal has the Employee ID") +
                         (unknown.size() == 1 ? QStringLiteral(" ") : QStringLiteral("s ")) +
                         unknown.join(QStringLiteral(", ")) +
                         QStringLiteral("; nobody was assigned"));
}

QCoro::Task<int> assign(CliContext& ctx)
{
    // At least one positional argument is required: the shift id plus people, or only people with
    // --follow-default.
    auto& p = ctx.parse({kFrom, kTo, kFollowDefault}, 1, 100000);
    QStringList people = ctx.positional();
    // Every shift is named by its id, the first one of a terminal ("default") too; following
    // the default is asked for in so many words.
    std::optional<QString> shiftId;
    // Without --follow-default, the first positional argument is the shift id and the rest are
    // employee numbers. With it, every positional argument is a person and shiftId stays empty.
    if (!p.isSet(kFollowDefault)) {
        if (people.size() < 2)
            throw UsageError("shifts assign needs a shift id and at least one employee number");
        shiftId = people.takeFirst();
    }
    std::optional<QDate> from, to;
    if (p.isSet(kFrom))
        from = parseDateOption(p.value(kFrom), QStringLiteral("from"));
    if (p.isSet(kTo))
        to = parseDateOption(p.value(kTo), QStringLiteral("to"));
    const std::unique_ptr<ShiftBook> book = co_await loadShiftBook(ctx);
    if (shiftId) {
        // Called for its throw: an unknown shift id stops the command before the terminal is
        // asked. Removals with --follow-default skip both checks.
        existing(*book, *shiftId);
        co_await requireOnTerminal(ctx, people);
    }
    const AssignOutcome outcome = co_await book->assign(people, shiftId, from, to);
    // JSON mode prints the book's whole assignment table after the change, not only the rows that
    // changed.
    if (ctx.json())
        ctx.printJson(book->data().toJson()["assignments"]);
    else
        ctx.out() << assignReport(*book, shiftId, outcome, from, to) << '\n';
    co_return 0;
}

} // namespace

// The shift book of the chosen saved terminal, loaded; a terminal without shifts gets its first
// one from the work rule in the settings.
QCoro::Task<std::unique_ptr<ShiftBook>> loadShiftBook(CliContext& ctx)
{
    // The saved terminal's id keys the book. The settings are loaded before ensureLoaded, which
    // can seed a first shift from the work rule they hold.
    const DeviceConfig device = co_await ctx.savedDevice();
    co_await AppSettings::instance().load();
    std::unique_ptr<ShiftBook> book = ShiftBook::shared(device.id);
    co_await book->ensureLoaded();
    co_return book;
}

void registerShiftCommands(CommandRegistry& r)
{
    // The option shape shown for add. edit refers to it as "options of add".
    const QString shape = QStringLiteral(
        "--name NAME --start HH:MM --end HH:MM [--late MIN] [--early MIN|none] [--break MIN] "
        "[--days 1,2,3|1-5] [--color AARRGGBB] [--default]");
    r[QStringLiteral("shifts list")] = {QStringLiteral("shifts list"),
                                        QStringLiteral("the saved terminal's shifts"), list};
    r[QStringLiteral("shifts add")] = {QStringLiteral("shifts add ") + shape,
                                       QStringLiteral("add a shift"), add};
    r[QStringLiteral("shifts edit")] = {QStringLiteral("shifts edit ID [options of add]"),
                                        QStringLiteral("change a shift"), edit};
    r[QStringLiteral("shifts duplicate")] = {QStringLiteral("shifts duplicate ID"),
                                             QStringLiteral("copy a shift"), duplicate};
    r[QStringLiteral("shifts default")] = {QStringLiteral("shifts default ID"),
                                           QStringLiteral("make a shift the default"), makeDefault};
    r[QStringLiteral("shifts delete")] = {QStringLiteral("shifts delete ID [--move-to ID]"),
                                          QStringLiteral("delete a shift"), removeShift};
    // Without dates the assignment is standing. With --from and/or --to it covers only that range.
    r[QStringLiteral("shifts assign")] = {
        QStringLiteral("shifts assign SHIFT_ID|--follow-default EMP... [--from DATE] [--to DATE]"),
        QStringLiteral("assign people to a shift, for good or for dates; --follow-default removes "
                       "their assignments of that range"),
        assign};
}
