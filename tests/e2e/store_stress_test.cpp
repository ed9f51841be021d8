// Programs that change the user's stores at the same moment must keep every change: each
// change reads what is stored now, not a copy that another program has since replaced.

#include "tests/e2e/e2e_support.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Enough rounds for a lost change to show on a busy two-core machine, where one round in a
// few hundred lost one before.
constexpr int kRounds = 20;
constexpr int kDevicesPerRound = 4;
constexpr int kShiftsPerRound = 2;

QStringList deviceArgs(int round, int i)
{
    return {QStringLiteral("devices"), QStringLiteral("add"),
            QStringLiteral("Door %1-%2").arg(round).arg(i), QStringLiteral("--host"),
            QStringLiteral("10.%1.0.%2").arg(round).arg(i + 1)};
}

QStringList shiftArgs(int round, int i)
{
    return {QStringLiteral("--device"), QStringLiteral("Base"), QStringLiteral("shifts"),
            QStringLiteral("add"), QStringLiteral("--name"),
            QStringLiteral("Shift %1-%2").arg(round).arg(i), QStringLiteral("--start"),
            QStringLiteral("08:00"), QStringLiteral("--end"), QStringLiteral("16:00")};
}

QStringList loginArgs(const TerminalProcess& terminal)
{
    return {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
            QString::number(terminal.port()), QStringLiteral("info")};
}

// The refusals kept for later runs: one entry per refused password.
size_t storedRefusals(const CliUser& user)
{
    QFile file(user.home() + QStringLiteral("/.config/Vantiro/shared/rejected_logins_v1.json"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const auto stored = nlohmann::json::parse(file.readAll().toStdString());
    return nlohmann::json::parse(stored["value"].get<std::string>()).size();
}

} // namespace

TEST(StoreStress, ChangesMadeAtTheSameTimeAreAllKept)
{
    // Two terminals, so that two refusals are stored at once; neither locks its account.
    TerminalProcess doorA({QStringLiteral("--lockout-attempts"), QStringLiteral("0")});
    TerminalProcess doorB({QStringLiteral("--lockout-attempts"), QStringLiteral("0")});
    CliUser user;
    ASSERT_EQ(user.run({QStringLiteral("devices"), QStringLiteral("add"), QStringLiteral("Base"),
                        QStringLiteral("--host"), QStringLiteral("10.255.0.1")},
                       QStringLiteral("x"))
                  .exitCode,
              0);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = 0; i < kDevicesPerRound; ++i)
            running.push_back(user.start(deviceArgs(round, i), QStringLiteral("x")));
        for (int i = 0; i < kShiftsPerRound; ++i)
            running.push_back(user.start(shiftArgs(round, i)));
        // A wrong password of its own in every run: each refusal is a new entry.
        const QString wrong = QStringLiteral("Wrong-%1").arg(round);
        running.push_back(user.start(loginArgs(doorA), wrong + QStringLiteral("a")));
        running.push_back(user.start(loginArgs(doorB), wrong + QStringLiteral("b")));

        std::vector<CliResult> results;
        for (auto& process : running)
            results.push_back(CliUser::finish(*process));
        for (size_t i = 0; i < results.size(); ++i) {
            const int expected = i < size_t(kDevicesPerRound + kShiftsPerRound) ? 0 : 3;
            EXPECT_EQ(results[i].exitCode, expected) << i << ": " << results[i].err.toStdString();
        }

        const CliResult devices =
            user.run({QStringLiteral("--json"), QStringLiteral("devices"), QStringLiteral("list")});
        ASSERT_EQ(devices.exitCode, 0) << devices.err.toStdString();
        ASSERT_EQ(devices.json().size(), size_t(1 + kDevicesPerRound * (round + 1)));
        const CliResult shifts = user.run({QStringLiteral("--json"), QStringLiteral("--device"),
                                           QStringLiteral("Base"), QStringLiteral("shifts"),
                                           QStringLiteral("list")});
        ASSERT_EQ(shifts.exitCode, 0) << shifts.err.toStdString();
        // The terminal's first shift, made by the first program that read the book, and ours.
        ASSERT_EQ(shifts.json()["shifts"].size(), size_t(1 + kShiftsPerRound * (round + 1)));
        ASSERT_EQ(storedRefusals(user), size_t(2 * (round + 1)));
    }
}
