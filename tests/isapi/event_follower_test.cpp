/*
 * Tests EventFollower against a simulated terminal. follow() seeds the terminal's event-stream
 * settings, builds a service and a follower with shortened timing, and starts run() as a task. It
 * records each handed-on serial number and each state change. scan() adds an event on the terminal
 * and notes its serial, so a test that compares serials with scans() checks both order and the
 * absence of repeats and gaps. TearDown stops the follower and waits for its task before the
 * terminal goes down.
 */
#include "app/isapi/event_follower.h"
#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/event_stream_module.h"
#include "tools/terminal-sim/events_module.h"

using testing_support::runEventsFor;
using testing_support::waitUntil;
using State = EventFollower::State;
using namespace std::chrono_literals;

namespace {

// A follower of a simulated terminal on loopback, with its time limits cut to test scale, and
// what it handed on and said.
class EventFollowerTest : public TerminalTest {
protected:
    // Repeated calls start the terminal only once.
    void follow(const nlohmann::ordered_json& stream = nlohmann::ordered_json::object())
    {
        if (!_started)
            startTerminal();
        _started = true;
        terminal().seed({{"eventStream", stream}});
        service = serviceFor(terminal());
        // The no-op deleter leaves ownership with the service member, which is declared before
        // follower and so is destroyed after it.
        follower = std::make_unique<EventFollower>(
            std::shared_ptr<IsapiService>(service.get(), [](IsapiService*) {}),
            EventFollower::Timing{400ms, 200ms, 50ms, 200ms});
        follower->onEvents([this](std::vector<AccessEvent> events) {
            for (const AccessEvent& event : events)
                serials.push_back(event.serialNo.value_or(-1));
        });
        follower->onState([this](State state, const QString&) { states.push_back(state); });
        // The task is kept so TearDown and the stop test can wait until run() has returned.
        running.emplace(follower->run());
    }

    // Someone scans now.
    void scan()
    {
        auto& events = terminal().module<EventsModule>();
        events.add(QStringLiteral("7"), QStringLiteral("Ann"), QDateTime::currentDateTime(), 5, 75);
        // The serial is read from the last stored event, the one just added.
        _scans.push_back(events.events().back().serialNo);
    }
    const std::vector<qint64>& scans() const { return _scans; }
    bool handedOn(std::size_t count)
    {
        // Returns as soon as count events have arrived; callers wait longer afterwards to catch
        // extra or repeated ones.
        return waitUntil([&] { return serials.size() >= count; }, 5s);
    }
    bool reached(State state)
    {
        return waitUntil([&] { return follower->state() == state; }, 5s);
    }
    void TearDown() override
    {
        // Only followers made by follow() are stopped here; a test that builds its own follower
        // handles it itself.
        if (follower) {
            follower->stop();
            EXPECT_TRUE(waitUntil([&] { return running->isReady(); }, 5s));
        }
        TerminalTest::TearDown();
    }
    std::unique_ptr<IsapiService> service;
    std::unique_ptr<EventFollower> follower;
    std::optional<QCoro::Task<>> running;
    std::vector<qint64> serials;
    std::vector<State> states;

private:
    bool _started = false;
    std::vector<qint64> _scans;
};

struct StreamCase {
    const char* name;
    nlohmann::ordered_json stream;
};

class EventFollowerForms : public EventFollowerTest,
                           public ::testing::WithParamInterface<StreamCase> {};

// Every scan comes once and in order, whatever form the stream takes and however often it is
// cut: the events a cut misses are read by search when the stream is open again.
TEST_P(EventFollowerForms, HandsOnEachScanOnce)
{
    // Seven scans 60 ms apart, so with a cut stream some fall into the time the stream is closed.
    follow(GetParam().stream);
    ASSERT_TRUE(reached(State::live));
    for (int i = 0; i < 7; ++i) {
        scan();
        runEventsFor(60ms);
    }
    ASSERT_TRUE(handedOn(7));
    runEventsFor(300ms);
    EXPECT_EQ(serials, scans());
}

INSTANTIATE_TEST_SUITE_P(
    Streams, EventFollowerForms,
    ::testing::Values(StreamCase{"Json", {{"form", "json"}}},
                      StreamCase{"XmlWithPictures", {{"form", "xml"}, {"pictures", true}}},
                      StreamCase{"CutAfterTwoParts", {{"cutAfter", 2}}},
                      StreamCase{"CutAfterEachPicture", {{"pictures", true}, {"cutAfter", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFollowerTest, ARestartedTerminalLosesNothing)
{
    follow();
    ASSERT_TRUE(reached(State::live));
    scan();
    ASSERT_TRUE(handedOn(1));
    // The terminal stays off the network for 300 ms, and the next two scans are made while it is
    // down.
    terminal().restart(300ms);
    // Scans while the terminal is off the network and the stream is down: they are kept on the
    // terminal, as a real one keeps them, and read when it is back.
    scan();
    scan();
    ASSERT_TRUE(reached(State::reconnecting));
    ASSERT_TRUE(reached(State::live));
    scan();
    ASSERT_TRUE(handedOn(4));
    runEventsFor(300ms);
    EXPECT_EQ(serials, scans());
}

TEST_F(EventFollowerTest, ASilentStreamIsOpenedAgain)
{
    // A heartbeat interval of an hour keeps the open stream silent until the follower gives up on
    // it.
    follow({{"heartbeatSeconds", 3600}});
    ASSERT_TRUE(reached(State::live));
    EXPECT_TRUE(reached(State::reconnecting)); // 400 ms of silence
    EXPECT_TRUE(reached(State::live));
    scan();
    EXPECT_TRUE(handedOn(1));
}

struct RefusalCase {
    const char* name;
    int status;
};

class EventFollowerRefusals : public EventFollowerTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EventFollowerRefusals, ATerminalWithoutTheStreamIsSearched)
{
    // The terminal refuses the stream with this status; the follower must fall back to polling and
    // never report live.
    follow({{"refusal", GetParam().status}});
    ASSERT_TRUE(reached(State::polling));
    scan();
    scan();
    ASSERT_TRUE(handedOn(2)); // within a poll of 200 ms
    runEventsFor(500ms);
    EXPECT_EQ(serials, scans());
    EXPECT_EQ(std::count(states.begin(), states.end(), State::live), 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, EventFollowerRefusals,
                         ::testing::Values(RefusalCase{"NotFound", 404},
                                           RefusalCase{"Forbidden", 403}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFollowerTest, ARejectedPasswordEndsFollowingAfterOneTry)
{
    startTerminal();
    // The wrong password makes run() throw AuthFailedException. One failed login on the terminal
    // shows the follower did not try again.
    service = serviceFor(terminal(), QStringLiteral("wrong"));
    EventFollower follower(std::shared_ptr<IsapiService>(service.get(), [](IsapiService*) {}),
                           EventFollower::Timing{400ms, 200ms, 50ms, 200ms});
    EXPECT_THROW(testing_support::runTask(follower.run()), AuthFailedException);
    EXPECT_EQ(terminal().failedLogins(), 1);
}

TEST_F(EventFollowerTest, StopEndsTheRunAndTheCallbacks)
{
    follow();
    ASSERT_TRUE(reached(State::live));
    // After stop, the task finishes and a later scan must not be handed on.
    follower->stop();
    EXPECT_TRUE(waitUntil([&] { return running->isReady(); }, 2s));
    scan();
    runEventsFor(300ms);
    EXPECT_TRUE(serials.empty());
}

} // namespace
