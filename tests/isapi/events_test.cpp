#include "tests/isapi/people_fixture.h"

using testing_support::runTask;

namespace {

const QDate day(2025, 3, 17);

class EventsTest : public PeopleTest {
protected:
    void addScans(int count, const QString& employeeNo = QStringLiteral("7"))
    {
        for (int i = 0; i < count; ++i)
            events().add(employeeNo, QStringLiteral("Ana"),
                         QDateTime(day, QTime(6, 0)).addSecs(i * 60), 5, 75);
    }
};

TEST_F(EventsTest, RangeCoversWholeDaysOnTheTerminalClock)
{
    device().utcOffsetMinutes = 180;
    events().add(QStringLiteral("7"), {}, QDateTime(day.addDays(-1), QTime(23, 59, 59)), 5, 1);
    events().add(QStringLiteral("7"), {}, QDateTime(day, QTime(0, 0)), 5, 1);
    events().add(QStringLiteral("7"), {}, QDateTime(day, QTime(23, 59, 59)), 5, 38);
    events().add(QStringLiteral("7"), {}, QDateTime(day.addDays(1), QTime(0, 0)), 5, 1);
    const EventResult result = runTask(service->fetchEvents(day, day));
    ASSERT_EQ(result.events.size(), 2u);
    EXPECT_EQ(result.events[0].time, QDateTime(day, QTime(23, 59, 59))); // newest first
    EXPECT_EQ(result.events[0].label(), QStringLiteral("Fingerprint accepted"));
    EXPECT_EQ(result.events[1].time, QDateTime(day, QTime(0, 0)));
    EXPECT_FALSE(result.truncated);
}

// The terminal's offset is read once and goes with every later read of the same service.
TEST_F(EventsTest, EveryReadCarriesTheTerminalsOffset)
{
    device().utcOffsetMinutes = 180;
    for (int read = 0; read < 3; ++read)
        runTask(service->fetchEvents(day, day));
    int searches = 0;
    for (const RecordedRequest& r : terminal().requests()) {
        if (r.path != QLatin1String("/ISAPI/AccessControl/AcsEvent"))
            continue;
        ++searches;
        EXPECT_TRUE(r.body.contains("\"startTime\":\"2025-03-17T00:00:00+03:00\"")) << r.body.toStdString();
    }
    EXPECT_EQ(searches, 3);
}

struct PagingCase {
    const char* name;
    int stored;
    int cap;
    bool totalMatches;
    bool moreForever;
    std::optional<qint64> claimedTotal;
    size_t requests;
    size_t read;
    bool truncated;
    std::optional<qint64> total;
    int oldestKept; // minute of the oldest event returned; -1 when the terminal repeats events
    PagingFault fault = PagingFault::none;
    bool serialNumbers = true;
    bool newSerialsForever = false;
};

class EventPagingTest : public EventsTest, public testing::WithParamInterface<PagingCase> {};

TEST_P(EventPagingTest, KeepsTheNewestEventsUpToTheCap)
{
    const PagingCase& c = GetParam();
    addScans(c.stored);
    events().paging.totalMatches = c.totalMatches;
    events().paging.moreForever = c.moreForever;
    events().paging.claimedTotal = c.claimedTotal;
    events().withSerialNumbers = c.serialNumbers;
    events().newSerialsForever = c.newSerialsForever;
    const EventResult result = runTask(service->fetchEvents(day, day, c.cap));
    EXPECT_EQ(events().majorsAsked.size(), c.requests);
    ASSERT_EQ(result.events.size(), c.read);
    EXPECT_EQ(result.truncated, c.truncated);
    EXPECT_EQ(result.total, c.total);
    EXPECT_EQ(result.fault, c.fault);
    if (c.oldestKept >= 0) {
        const QDateTime first(day, QTime(6, 0));
        EXPECT_EQ(result.events.front().time, first.addSecs((c.stored - 1) * 60));
        EXPECT_EQ(result.events.back().time, first.addSecs(c.oldestKept * 60));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, EventPagingTest,
    testing::Values(PagingCase{"twoPages", 45, 3000, true, false, {}, 2, 45, false, 45, 0},
                    // Without a total, MORE tells that a page follows.
                    PagingCase{"moreWithoutTotal", 45, 3000, false, false, {}, 2, 45, false, 45, 0},
                    // The first page tells the total; reading goes on at total - cap.
                    PagingCase{"capReached", 100, 60, true, false, {}, 3, 60, true, 100, 40},
                    PagingCase{"capMidPage", 100, 50, true, false, {}, 3, 50, true, 100, 50},
                    // Without a total the range is read through, keeping the newest.
                    PagingCase{"capWithoutTotal", 100, 60, false, false, {}, 4, 60, true, 100, 40},
                    // Nothing where the total points: the range is read through instead.
                    PagingCase{"falseTotal", 100, 60, true, false, 1000, 7, 60, true, 100, 40},
                    // A terminal that starts over says MORE for ever: the first page that
                    // brings nothing new ends the read, by serial number or, without them,
                    // by content.
                    PagingCase{"moreForever", 10, 3000, true, true, {}, 2, 10, true, {}, 0,
                               PagingFault::repeated},
                    PagingCase{"moreForeverWithoutSerials", 45, 3000, false, true, {}, 3, 45,
                               true, {}, 0, PagingFault::repeated, false},
                    // New serial numbers on every page past its own total: stopped by the cap,
                    // and the total it gave is not taken for what was read.
                    PagingCase{"newSerialsForever", 60, 3000, true, false, {}, 100, 3000, true,
                               {}, -1, PagingFault::pastTotal, true, true},
                    // A total below the truth, with pages that do end: what passed is the total.
                    PagingCase{"totalTooLow", 100, 3000, true, false, 40, 4, 100, false, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, TerminalRefusingMajorZeroIsAskedForAccessEvents)
{
    addScans(3);
    events().add({}, {}, QDateTime(day, QTime(12, 0)), 2, 1024);
    events().refuseMajorZero = true;
    const EventResult result = runTask(service->fetchEvents(day, day));
    EXPECT_EQ(events().majorsAsked, (std::vector<int>{0, 5}));
    EXPECT_EQ(result.events.size(), 3u);
}

TEST_F(EventsTest, PersonFilterHoldsEvenWhenTheTerminalIgnoresIt)
{
    addScans(4, QStringLiteral("7"));
    addScans(3, QStringLiteral("8"));
    events().add(QStringLiteral("77"), {}, QDateTime(day, QTime(9, 0)), 5, 76);
    events().ignorePersonFilter = true;
    const EventResult result = runTask(service->fetchEvents(day, day, 3000, QStringLiteral("7")));
    EXPECT_EQ(result.events.size(), 4u);
    for (const AccessEvent& event : result.events)
        EXPECT_EQ(event.employeeNo, QStringLiteral("7"));
}

TEST_F(EventsTest, UnreadableAnswerFailsInsteadOfLookingLikeNoEvents)
{
    addScans(3);
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/AcsEvent"), SimFault{.malformed = true});
    EXPECT_FALSE(messageOf(service->fetchEvents(day, day)).isEmpty());
    // Not a refusal of the search over every class: no second search for the access class.
    EXPECT_EQ(events().majorsAsked, (std::vector<int>{0}));
}

} // namespace
