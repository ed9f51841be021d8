/*
 * Tests the dashboard page model against a simulated terminal. Each test saves one device named
 * Lobby, starts a device session over the shell fixture's services and hands that session to the
 * page before reloading. The requests the terminal recorded show which date range a load asked
 * for. Faults set on the events path make loads fail, so the tests can check what the page keeps
 * and what it shows. Reloads run to completion through runTask, except after setPeriod, where the
 * test waits until loading clears.
 */
#include "app/session/device_session.h"
#include "app/pages/dashboard/dashboard_page.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_attendance.h"
#include "tests/support/run_task.h"
#include "tests/ui/shell_fixture.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <gtest/gtest.h>

using testing_support::runTask;

namespace {

// Event reads go to this exact path, and both firstDayAsked and the fault tests match on it.
const QString eventsPath = QStringLiteral("/ISAPI/AccessControl/AcsEvent");

// The page over a controller connected to the simulated terminal.
class DashboardPageTest : public ::testing::Test {
protected:
    DashboardPageTest()
    {
        // Resetting the fixture before saving leaves a single saved device, so the session's init
        // picks up only Lobby.
        fixture.reset();
        fixture.saveDevice(QStringLiteral("Lobby"), ShellFixture::defaultPassword());
        controller = std::make_unique<DeviceSession>(
            DeviceStore(AppServices::instance().prefs, AppServices::instance().secrets));
        runTask(controller->init());
        page.setController(controller.get());
    }

    // The first day the latest event read asked for.
    QString firstDayAsked()
    {
        // Walks the recorded requests newest first, so the answer comes from the latest reload and
        // not an earlier one.
        for (auto it = fixture.terminal().requests().rbegin();
             it != fixture.terminal().requests().rend(); ++it)
            if (it->path == eventsPath) {
                // The ten characters after the quoted startTime key are the YYYY-MM-DD day, and 13
                // is the length of the searched text.
                const qsizetype at = it->body.indexOf("\"startTime\":\"");
                return QString::fromLatin1(it->body.mid(at + 13, 10));
            }
        return {};
    }

    ShellFixture fixture;
    std::unique_ptr<DeviceSession> controller;
    DashboardPageModel page;
};

TEST_F(DashboardPageTest, LoadsThePeriodAndReloadsWhenItChanges)
{
    ASSERT_TRUE(controller->connected());
    runTask(page.reload());
    ASSERT_TRUE(page.hasData());
    EXPECT_FALSE(page.loading());
    EXPECT_EQ(page.content()[QStringLiteral("tiles")].toList().size(), 4);
    EXPECT_TRUE(page.updatedText().startsWith(QStringLiteral("Updated ")));
    EXPECT_TRUE(page.subtitle().startsWith(QStringLiteral("Lobby · ")));
    const QDate today = appNow().date();
    // The default period is seven days counting today, so the first day asked is six days back.
    EXPECT_EQ(firstDayAsked(), today.addDays(-6).toString(Qt::ISODate));

    // Choosing 30 days starts a reload by itself, so the test waits for loading to end instead of
    // calling reload; 30 days is the choice at index 2.
    page.setPeriod(30);
    testing_support::waitUntil([&] { return !page.loading(); });
    EXPECT_EQ(page.periodIndex(), 2);
    EXPECT_EQ(firstDayAsked(), today.addDays(-29).toString(Qt::ISODate));
    // The trend carries one label per day of the period.
    EXPECT_EQ(page.content()[QStringLiteral("trend")].toMap()[QStringLiteral("labels")]
                  .toStringList()
                  .size(),
              30);
}

TEST_F(DashboardPageTest, AFailedReloadKeepsTheFiguresOnShow)
{
    runTask(page.reload());
    ASSERT_TRUE(page.hasData());
    const QVariantMap shown = page.content();
    const QString updated = page.updatedText();

    SimFault fault;
    fault.serverError = true;
    fixture.terminal().setFault(eventsPath, fault);
    // Neither a silent reload nor one the operator asked for may replace the earlier content or
    // its update time.
    for (bool silent : {true, false}) {
        runTask(page.reload(silent));
        EXPECT_TRUE(page.hasData()) << silent;
        EXPECT_EQ(page.content(), shown) << silent;
        EXPECT_EQ(page.updatedText(), updated) << silent;
        EXPECT_FALSE(page.loading()) << silent;
    }
    // Only a load the operator asked for shows its failure.
    EXPECT_FALSE(page.errorText().isEmpty());
}

TEST_F(DashboardPageTest, AFirstLoadThatFailsShowsTheError)
{
    SimFault fault;
    fault.serverError = true;
    fixture.terminal().setFault(eventsPath, fault);
    // With no figures to keep on screen, even a silent reload shows its error.
    runTask(page.reload(true));
    EXPECT_FALSE(page.hasData());
    EXPECT_FALSE(page.errorText().isEmpty());

    // Once the fault is cleared, a normal reload brings data and empties the error text.
    fixture.terminal().clearFaults();
    runTask(page.reload());
    EXPECT_TRUE(page.hasData());
    EXPECT_TRUE(page.errorText().isEmpty());
}

TEST_F(DashboardPageTest, CardsCapacityAndStatusAreExtras)
{
    SimFault fault;
    fault.serverError = true;
    // Failing system and card-info reads still give data and no error, so those figures are extras
    // the page can do without.
    fixture.terminal().setFault(QStringLiteral("/ISAPI/System/*"), fault);
    fixture.terminal().setFault(QStringLiteral("/ISAPI/AccessControl/CardInfo/*"), fault);
    runTask(page.reload());
    EXPECT_TRUE(page.hasData());
    EXPECT_TRUE(page.errorText().isEmpty());
}

TEST_F(DashboardPageTest, ChoosingAPeopleTabChangesOnlyThatList)
{
    runTask(page.reload());
    QVariantMap before = page.content();
    // Switching tab must change followUp alone; the check removes followUp from both copies and
    // compares everything else.
    page.setPeopleTab(1);
    QVariantMap after = page.content();
    EXPECT_EQ(page.peopleTab(), 1);
    EXPECT_NE(after[QStringLiteral("followUp")], before[QStringLiteral("followUp")]);
    before.remove(QStringLiteral("followUp"));
    after.remove(QStringLiteral("followUp"));
    EXPECT_EQ(after, before);
}

} // namespace
