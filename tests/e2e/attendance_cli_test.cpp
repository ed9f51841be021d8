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
    void SetUp() override
    {
        const CliResult saved =
            user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Sim"),
                      QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--port"), QString::number(terminal.port())},
                     terminal.password());
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    }

    CliResult run(QStringList args)
    {
        return user.run(QStringList{QStringLiteral("--device"), QStringLiteral("Sim")} + args,
                        terminal.password());
    }

    static QString day(int offset)
    {
        return QDate::currentDate().addDays(offset).toString(Qt::ISODate);
    }

    TerminalProcess terminal{{QStringLiteral("--demo")}};
    CliUser user;
};

TEST_F(AttendanceCli, ShiftsAreKeptAndRefusalsExplained)
{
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
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("1 person is assigned to this shift.")))
        << refused.err.toStdString();
    const CliResult badTime = run({QStringLiteral("shifts"), QStringLiteral("add"),
                                   QStringLiteral("--name"), QStringLiteral("X"),
                                   QStringLiteral("--start"), QStringLiteral("25:00"),
                                   QStringLiteral("--end"), QStringLiteral("06:00")});
    EXPECT_EQ(badTime.exitCode, 2);

    const CliResult list = run({QStringLiteral("--json"), QStringLiteral("shifts"),
                                QStringLiteral("list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.json()["shifts"].size(), 2u);
    EXPECT_EQ(list.json()["assignments"][0]["emp"], "1");
}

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

    QTemporaryDir out;
    const CliResult written =
        run({QStringLiteral("attendance"), QStringLiteral("--from"), day(-6),
             QStringLiteral("--to"), day(0), QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("--out"), out.path()});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QStringList paths = written.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].endsWith(QStringLiteral("_Scans.csv")));
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF")) << path.toStdString();
    }

    const CliResult dashboard = run({QStringLiteral("--json"), QStringLiteral("dashboard"),
                                     QStringLiteral("--days"), QStringLiteral("14")});
    ASSERT_EQ(dashboard.exitCode, 0) << dashboard.err.toStdString();
    EXPECT_EQ(dashboard.json()["trend"].size(), 14u);
    EXPECT_GE(dashboard.json()["totalUsers"].get<int>(), 35);
}

} // namespace
