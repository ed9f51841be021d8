#include "app/ui/view_model.h"
#include "app/ui/attendance/attendance_source.h"
#include "app/shifts/shift_attendance.h"
#include "tests/ui/connected_fixture.h"
#include "tools/terminal-sim/events_module.h"

#include <QSignalSpy>

using testing_support::runTask;

namespace {

constexpr int faceMatched = 75;
constexpr int accessMajor = 5;

// Yesterday two people came in; one of them also five days ago, outside the period.
class AttendanceSourceTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        owner.setController(controller.get());
        const QDate yesterday = appNow().date().addDays(-1);
        period = {yesterday, yesterday};
        auto& log = terminal().module<EventsModule>();
        log.add(QStringLiteral("1"), QStringLiteral("Ann"), QDateTime(yesterday, QTime(9, 0)),
                accessMajor, faceMatched);
        log.add(QStringLiteral("2"), QStringLiteral("Ben"), QDateTime(yesterday, QTime(9, 5)),
                accessMajor, faceMatched);
        log.add(QStringLiteral("1"), QStringLiteral("Ann"),
                QDateTime(yesterday.addDays(-5), QTime(9, 0)), accessMajor, faceMatched);
    }

    QStringList employeeNos() const
    {
        QStringList numbers;
        for (const AccessEvent& e : source.events().value_or(std::vector<AccessEvent>{}))
            numbers << e.employeeNo;
        return numbers;
    }

    void answerEventsWith(SimFault fault)
    {
        terminal().setFault(QStringLiteral("/ISAPI/AccessControl/AcsEvent"), fault);
    }

    ViewModel owner;
    AttendanceSource source{owner, 100};
    attendance::Period period;
};

TEST_F(AttendanceSourceTest, LoadsThePeriodForEveryoneOrOnePerson)
{
    const struct {
        const char* employeeNo;
        QStringList expected;
    } cases[] = {{"", {QStringLiteral("2"), QStringLiteral("1")}}, {"1", {QStringLiteral("1")}}};
    for (const auto& c : cases) {
        QSignalSpy shown(&source, &AttendanceSource::dataChanged);
        runTask(source.load(period, QString::fromLatin1(c.employeeNo)));
        EXPECT_EQ(employeeNos(), c.expected) << c.employeeNo;
        EXPECT_FALSE(owner.loading());
        EXPECT_TRUE(owner.errorText().isEmpty());
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_NE(source.bookIfTaken(), nullptr);
    }
}

TEST_F(AttendanceSourceTest, AFailedReloadKeepsTheEventsAndSaysWhy)
{
    runTask(source.load(period));
    answerEventsWith(SimFault{.serverError = true});
    runTask(source.load(period));
    EXPECT_FALSE(owner.errorText().isEmpty());
    EXPECT_EQ(owner.phase(), ViewModel::Phase::Failed);
    EXPECT_EQ(source.staleError(), owner.errorText());
    EXPECT_EQ(employeeNos().size(), 2);

    // The next load starts without the old error.
    terminal().clearFaults();
    runTask(source.load(period));
    EXPECT_TRUE(owner.errorText().isEmpty());
    EXPECT_EQ(owner.phase(), ViewModel::Phase::Ready);
}

TEST_F(AttendanceSourceTest, ALoadOutrunByAClearShowsNothing)
{
    SimFault slow;
    slow.latency = std::chrono::milliseconds(300);
    answerEventsWith(slow);
    auto stale = source.load(period, QStringLiteral("2"));
    ASSERT_TRUE(owner.loading());

    // Cleared (another person) while the first load waits: its answer belongs to nobody.
    source.clear();
    EXPECT_FALSE(owner.loading());
    runTask(std::move(stale));
    EXPECT_FALSE(source.events().has_value());
    EXPECT_EQ(owner.phase(), ViewModel::Phase::Idle);
}

// The session moved to another connection while the load waited: its answer belongs to nobody,
// and the model is not left loading for ever (a page that only loads when idle would never
// load again).
TEST_F(AttendanceSourceTest, ALoadOutrunByAReconnectionEndsIdle)
{
    SimFault slow;
    slow.latency = std::chrono::milliseconds(300);
    answerEventsWith(slow);
    auto stale = source.load(period);
    ASSERT_TRUE(owner.loading());
    runTask(controller->select(*controller->config()));
    runTask(std::move(stale));
    EXPECT_FALSE(source.events().has_value());
    EXPECT_EQ(owner.phase(), ViewModel::Phase::Idle);
}


// Scans as they happen join a period whose reading reaches today (a night shift of yesterday
// ends today), for everyone or for the one person shown; an older period takes none.
TEST_F(AttendanceSourceTest, LiveScansJoinOnlyAPeriodThatReachesToday)
{
    const QDate today = appNow().date();
    AttendanceSource everyone{owner, 100};
    AttendanceSource ben{owner, 100};
    runTask(everyone.load({today.addDays(-1), today}, {}));
    runTask(ben.load({today.addDays(-1), today}, QStringLiteral("2")));
    runTask(source.load({today.addDays(-2), today.addDays(-2)}, {}));
    controller->live()->setEnabled(true);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return controller->live()->state() == LiveEvents::Live; }));

    QSignalSpy joined(&everyone, &AttendanceSource::joined);
    fixture.scan(QStringLiteral("1"), QStringLiteral("Ann"));
    ASSERT_TRUE(joined.wait(3000));
    testing_support::runEventsFor(std::chrono::milliseconds(2 * LiveEvents::handOnEveryMs));

    const auto numbers = [](const AttendanceSource& s) {
        QStringList list;
        for (const AccessEvent& e : *s.events())
            list << e.employeeNo;
        return list;
    };
    EXPECT_EQ(numbers(everyone), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(numbers(ben), QStringList{QStringLiteral("2")});
    EXPECT_EQ(employeeNos(), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
}

} // namespace
