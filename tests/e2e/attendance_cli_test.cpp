/*
 * Runs the command-line tool's shift, assignment, attendance and dashboard commands against a
 * simulated terminal started with demo data, and checks exit codes, printed text and JSON replies.
 * The fixture saves that terminal under the name Sim in SetUp, and every run goes through that
 * saved name because shifts belong to a saved terminal. The tests tell refusals that depend on
 * stored state (exit 1, such as deleting a shift someone holds) from input the tool rejects
 * outright (exit 2). After changing or refusing something, most tests read the stored state back
 * with shifts list --json to prove what was kept and that nothing partial was written.
 */
#include "tests/e2e/e2e_support.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The demo terminal saved under a name: shifts are kept per saved terminal.
class AttendanceCli : public testing::Test {
protected:
    // Saving must succeed before any test body runs: the ASSERT stops the test, and the attached
    // stderr shows why it failed; the terminal's password is handed over so the saved entry can
    // log in.
    void SetUp() override
    {
        const CliResult saved =
            user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Sim"),
                      QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--port"), QString::number(terminal.port())},
                     terminal.password());
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    }

    // Puts --device Sim in front of every argument list and passes the password each time, so test
    // bodies only spell out the command itself.
    CliResult run(QStringList args)
    {
        return user.run(QStringList{QStringLiteral("--device"), QStringLiteral("Sim")} + args,
                        terminal.password());
    }

    // Gives an ISO date relative to the day the test runs, so day(-13) to day(0) spans fourteen
    // days counting today and the period always ends on the current date.
    static QString day(int offset)
    {
        return QDate::currentDate().addDays(offset).toString(Qt::ISODate);
    }

    // Members are built before SetUp runs, so the terminal's port is known when it is saved;
    // --demo supplies the scans and users that the attendance and dashboard test reads.
    TerminalProcess terminal{{QStringLiteral("--demo")}};
    CliUser user;
};

// Adds an overnight shift on all seven days, assigns person 1, then checks that deleting it is
// refused while held and that bad times and clashing names are rejected without being stored.
TEST_F(AttendanceCli, ShiftsAreKeptAndRefusalsExplained)
{
    // The range 1-7 for --days comes back as seven separate days in the JSON reply; the returned
    // id is what the later assign and delete commands use.
    const CliResult added = run({QStringLiteral("--json"), QStringLiteral("shifts"),
                                 QStringLiteral("add"), QStringLiteral("--name"),
                                 QStringLiteral("Night"), QStringLiteral("--start"),
                                 QStringLiteral("22:00"), QStringLiteral("--end"),
                                 QStringLiteral("06:00"), QStringLiteral("--days"),
                                 QStringLiteral("1-7")});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString night = QString::fromStdString(added.json()["id"].get<std::string>());
    EXPECT_EQ(added.json()["days"].size(), 7u);

    const CliResult assigned =
        run({QStringLiteral("shifts"), QStringLiteral("assign"), night, QStringLiteral("1")});
    EXPECT_EQ(assigned.exitCode, 0) << assigned.err.toStdString();
    const CliResult refused = run({QStringLiteral("shifts"), QStringLiteral("delete"), night});
    // Exit 1 rather than 2: the command is well formed, but person 1 still holds the shift, and
    // the message starts by counting those people.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("1 person is assigned to this shift.")))
        << refused.err.toStdString();
    const CliResult badTime = run({QStringLiteral("shifts"), QStringLiteral("add"),
                                   QStringLiteral("--name"), QStringLiteral("X"),
                                   QStringLiteral("--start"), QStringLiteral("25:00"),
                                   QStringLiteral("--end"), QStringLiteral("06:00")});
    // 25:00 is not a valid hour, so this is rejected as input with exit 2, before anything is
    // stored.
    EXPECT_EQ(badTime.exitCode, 2);
    // The editor's rules hold here too: names differing only in case, and a shift of no length.
    for (const QStringList& clash :
         {QStringList{QStringLiteral("night"), QStringLiteral("21:00"), QStringLiteral("05:00")},
          QStringList{QStringLiteral("Flat"), QStringLiteral("08:00"), QStringLiteral("08:00")}}) {
        const CliResult r = run({QStringLiteral("shifts"), QStringLiteral("add"),
                                 QStringLiteral("--name"), clash[0], QStringLiteral("--start"),
                                 clash[1], QStringLiteral("--end"), clash[2]});
        // The clashing name goes into the failure message so a broken case can be told apart from
        // the other one.
        EXPECT_EQ(r.exitCode, 2) << clash[0].toStdString() << ": " << r.err.toStdString();
    }

    const CliResult list = run({QStringLiteral("--json"), QStringLiteral("shifts"),
                                QStringLiteral("list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Exactly two shifts: the terminal's default shift plus Night; none of the three rejected adds
    // left a shift behind.
    EXPECT_EQ(list.json()["shifts"].size(), 2u);
    // Employee numbers are stored as strings, so person 1 reads back as "1".
    EXPECT_EQ(list.json()["assignments"][0]["emp"], "1");
}

// Employee numbers nobody has on the terminal, and a break that leaves no work in the shift, are
// the operator's mistakes: refused with what is wrong, and nothing is kept.
TEST_F(AttendanceCli, AssigningNobodyAndBreaksLongerThanTheShiftAreRefused)
{
    // Each case holds the arguments after "shifts" and the exact first line of stderr; 22:00 to
    // 02:00 crosses midnight and lasts 240 minutes, so a 300-minute break is refused, and a
    // 480-minute break on the default shift is refused because that shift lasts exactly 480
    // minutes, so the break must be strictly shorter.
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{QStringLiteral("assign"), QStringLiteral("default"), QStringLiteral("4711")},
         "vantiro: nobody on the terminal has the Employee ID 4711; nobody was assigned"},
        {{QStringLiteral("assign"), QStringLiteral("default"), QStringLiteral("1"),
          QStringLiteral("4711"), QStringLiteral("4712"), QStringLiteral("--to"),
          QStringLiteral("2025-04-05")},
         "vantiro: nobody on the terminal has the Employee IDs 4711, 4712; nobody was assigned"},
        {{QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("Short"),
          QStringLiteral("--start"), QStringLiteral("22:00"), QStringLiteral("--end"),
          QStringLiteral("02:00"), QStringLiteral("--break"), QStringLiteral("300")},
         "vantiro: The break must be shorter than the shift, which lasts 240 minutes."},
        {{QStringLiteral("edit"), QStringLiteral("default"), QStringLiteral("--break"),
          QStringLiteral("480")},
         "vantiro: The break must be shorter than the shift, which lasts 480 minutes."},
    };
    for (const auto& c : cases) {
        const CliResult r = run(QStringList{QStringLiteral("shifts")} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.error;
        // section with 0, 0 keeps only the first line of stderr, so any further lines do not
        // affect the comparison.
        EXPECT_EQ(r.err.section(QLatin1Char('\n'), 0, 0).toStdString(), c.error);
    }
    // After all four refusals the terminal still has only its default shift with no break and no
    // assignments; in the second case even person 1, a real employee, was not assigned, since one
    // unknown number stops the whole command.
    const auto kept = run({QStringLiteral("--json"), QStringLiteral("shifts"),
                           QStringLiteral("list")})
                          .json();
    EXPECT_EQ(kept["shifts"].size(), 1u);
    EXPECT_EQ(kept["shifts"][0]["break"], 0);
    EXPECT_TRUE(kept["assignments"].empty());
}

// Six shift adds run together through runAll must all succeed and all be stored, so concurrent
// runs do not overwrite each other's changes to the shift list.
TEST_F(AttendanceCli, ShiftChangesFromParallelRunsAreAllKept)
{
    std::vector<QStringList> adds;
    for (int i = 1; i <= 6; ++i) {
        // These lists carry --device Sim themselves because runAll is called directly, not through
        // run(); each name is distinct so none is refused as a duplicate.
        adds.push_back({QStringLiteral("--device"), QStringLiteral("Sim"), QStringLiteral("shifts"),
                        QStringLiteral("add"), QStringLiteral("--name"),
                        QStringLiteral("Parallel %1").arg(i), QStringLiteral("--start"),
                        QStringLiteral("08:00"), QStringLiteral("--end"),
                        QStringLiteral("16:00")});
    }
    for (const CliResult& added : user.runAll(adds, terminal.password()))
        EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    const CliResult list = run({QStringLiteral("--json"), QStringLiteral("shifts"),
                                QStringLiteral("list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.json()["shifts"].size(), 7u); // the first shift and all six
}

// The first shift of a terminal has the id "default"; following the default is asked for with
// --follow-default. Each run says what it changed.
TEST_F(AttendanceCli, AssigningSaysExactlyWhatChanged)
{
    // One date range shared by every step, so later steps replace or remove exactly the
    // assignments the earlier ones made.
    const QString from = QStringLiteral("2025-03-01");
    const QString to = QStringLiteral("2025-03-10");
    // Each step gives the arguments after "shifts assign", the exact stdout line, and how many
    // assignments exist afterwards: 7 dated (1), 7 and 8 dated replacing 7's (2), 7 with no dates
    // (3), 7's dated one removed (2), the same removal finding nothing (2), 7's standing one
    // removed (1).
    const struct {
        QStringList args;
        const char* said;
        size_t assignments;
    } steps[] = {
        {{QStringLiteral("default"), QStringLiteral("7"), QStringLiteral("--from"), from,
          QStringLiteral("--to"), to},
         "Assigned 1 person to Default shift from 2025-03-01 to 2025-03-10.",
         1},
        {{QStringLiteral("default"), QStringLiteral("7"), QStringLiteral("8"),
          QStringLiteral("--from"), from, QStringLiteral("--to"), to},
         "Assigned 2 people to Default shift from 2025-03-01 to 2025-03-10, replacing 1 "
         "assignment with the same dates.",
         2},
        {{QStringLiteral("default"), QStringLiteral("7")},
         "Assigned 1 person to Default shift for good.",
         3},
        {{QStringLiteral("--follow-default"), QStringLiteral("7"), QStringLiteral("--from"),
          from, QStringLiteral("--to"), to},
         "Removed 1 assignment from 2025-03-01 to 2025-03-10.",
         2},
        {{QStringLiteral("--follow-default"), QStringLiteral("7"), QStringLiteral("--from"),
          from, QStringLiteral("--to"), to},
         "Nothing changed: none of them has an assignment from 2025-03-01 to 2025-03-10.",
         2},
        {{QStringLiteral("--follow-default"), QStringLiteral("7")},
         "Removed 1 standing assignment; without one, a person follows the default shift, "
         "Default shift.",
         1},
    };
    for (const auto& step : steps) {
        const CliResult said =
            run(QStringList{QStringLiteral("shifts"), QStringLiteral("assign")} + step.args);
        // ASSERT rather than EXPECT, since each expected count depends on the steps before it
        // having succeeded.
        ASSERT_EQ(said.exitCode, 0) << said.err.toStdString();
        EXPECT_EQ(said.out.trimmed().toStdString(), step.said);
        const CliResult list = run({QStringLiteral("--json"), QStringLiteral("shifts"),
                                    QStringLiteral("list")});
        EXPECT_EQ(list.json()["assignments"].size(), step.assignments) << step.said;
    }
    const CliResult list =
        run({QStringLiteral("--json"), QStringLiteral("shifts"), QStringLiteral("list")});
    // What remains is person 8's dated assignment to the default shift from step two.
    const auto remaining = list.json()["assignments"][0];
    EXPECT_EQ(remaining["emp"], "8");
    EXPECT_EQ(remaining["shift"], "default");
    EXPECT_EQ(remaining["from"], "2025-03-01");
}

// Reads fourteen days of figures for person 1, writes seven days as CSV files into a temporary
// folder, and reads a fourteen-day dashboard, all from the demo data.
TEST_F(AttendanceCli, PeriodFiguresFilesAndDashboard)
{
    const CliResult figures =
        run({QStringLiteral("--json"), QStringLiteral("attendance"), QStringLiteral("--from"),
             day(-13), QStringLiteral("--to"), day(0), QStringLiteral("--person"),
             QStringLiteral("1")});
    ASSERT_EQ(figures.exitCode, 0) << figures.err.toStdString();
    const auto json = figures.json();
    EXPECT_GT(json["figures"]["acceptedScans"].get<int>(), 0);
    EXPECT_EQ(json["figures"]["people"], 1);
    EXPECT_FALSE(json["summary"].empty());
    EXPECT_FALSE(json["person"]["days"].empty());
    EXPECT_EQ(json["person"]["employeeNo"], "1");

    // QTemporaryDir deletes the folder and the written files when the test ends.
    QTemporaryDir out;
    const CliResult written =
        run({QStringLiteral("attendance"), QStringLiteral("--from"), day(-6),
             QStringLiteral("--to"), day(0), QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("--out"), out.path()});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // stdout lists one written path per line; trimming drops the final line break so split yields
    // no empty last entry, leaving exactly two paths with the scans file first.
    const QStringList paths = written.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].endsWith(QStringLiteral("_Scans.csv")));
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Each CSV must begin with the same fixed three-byte prefix.
        EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF")) << path.toStdString();
    }

    const CliResult dashboard = run({QStringLiteral("--json"), QStringLiteral("dashboard"),
                                     QStringLiteral("--days"), QStringLiteral("14")});
    ASSERT_EQ(dashboard.exitCode, 0) << dashboard.err.toStdString();
    EXPECT_EQ(dashboard.json()["trend"].size(), 14u);
    // The trend has one entry per requested day, and the demo terminal is expected to report at
    // least 35 users.
    EXPECT_GE(dashboard.json()["totalUsers"].get<int>(), 35);
}

} // namespace
