/*
 * Tests the simulated terminal's event search. Six events are seeded out of time order and
 * searched through the AcsEvent endpoint. Serial numbers follow seed order, so each expected list
 * names seed entries in the order the answer gives them. `serials` adds a fresh search ID, a page
 * size of 30, and major and minor 0 wherever a condition leaves them out. The cases cover time
 * windows, a person, a minor code, a time inside the clock's gap, the exact answer layout and an
 * event added after seeding.
 */
#include "tests/terminal_sim/sim_fixture.h"
#include "tools/terminal-sim/events_module.h"

namespace {

using Json = nlohmann::ordered_json;

class SimEventsTest : public SimTest {
protected:
    // Listed out of time order; the seed's order gives the serial numbers 1 to 6.
    void SetUp() override
    {
        // The seeded times carry no offset; answers list them with +01:00, as the layout test
        // shows, and the window conditions use that form.
        terminal.seed({{"events",
                        {{"list", Json::array({scan("7", "2025-03-17T08:00:00", 75),
                                               scan("8", "2025-03-16T23:59:59", 75),
                                               scan("7", "2025-03-18T00:00:00", 76),
                                               door("2025-03-17T12:00:00"),
                                               scan("8", "2025-03-17T00:00:00", 1),
                                               scan("7", "2025-03-17T23:59:59", 75)})}}}});
    }

    // A person's scan has major 5, with the minor set per event. Person 8's scan with minor 1 is
    // what the minor case must leave out.
    static Json scan(const char* employeeNo, const char* time, int minor)
    {
        return {{"employeeNo", employeeNo},
                {"name", std::string("Person ") + employeeNo},
                {"time", time},
                {"major", 5},
                {"minor", minor}};
    }
    static Json door(const char* time)
    {
        return {{"time", time}, {"major", 2}, {"minor", 1024}};
    }

    // The serial numbers of the events a search lists, in its order.
    std::vector<int> serials(Json cond)
    {
        // Each search in a test gets its own ID: 1, 2, and so on.
        cond["searchID"] = std::to_string(++_searches);
        cond["maxResults"] = 30;
        // A missing major or minor is sent as 0. The cases rely on this to list every kind of
        // event, including the door event with major 2.
        for (const char* key : {"major", "minor"})
            if (!cond.contains(key))
                cond[key] = 0;
        const Json answer =
            askJson("POST", "/ISAPI/AccessControl/AcsEvent", {{"AcsEventCond", cond}});
        std::vector<int> found;
        // InfoList is read as empty when the answer has none, as a search that matches nothing
        // gives.
        for (const Json& event : answer["AcsEvent"].value("InfoList", Json::array()))
            found.push_back(event["serialNo"].get<int>());
        return found;
    }

private:
    int _searches = 0;
};

// The events are printed by hand for speed; the answer must still be exactly what printing the
// whole tree gives, down to the escapes of a name.
TEST_F(SimEventsTest, AnswerIsLaidOutAsThePrintedTree)
{
    // The time here already has an offset, unlike the door event's, and both come back in the same
    // form.
    Json odd = scan("9", "2025-03-19T06:00:00+01:00", 38);
    odd["name"] = "Zoë \"Jo\" \\ tab\there";
    odd["employeeNo"] = 9; // a number where text belongs
    terminal.seed({{"events", {{"list", Json::array({odd, door("2025-03-19T05:00:00")})}}}});
    const SimResponse answer = ask("POST", "/ISAPI/AccessControl/AcsEvent",
                                   {{"AcsEventCond",
                                     {{"searchID", "s"},
                                      {"searchResultPosition", 0},
                                      {"maxResults", 30},
                                      {"major", 0},
                                      {"minor", 0}}}});
    // Events come in time order, so the door at 05:00 (seeded second, serial 2) is listed first.
    // Its seed time without an offset comes back with +01:00, and the number 9 comes back as the
    // text "9".
    const Json tree = {
        {"AcsEvent",
         {{"searchID", "s"},
          {"responseStatusStrg", "OK"},
          {"numOfMatches", 2},
          {"totalMatches", 2},
          {"InfoList",
           Json::array({{{"major", 2},
                         {"minor", 1024},
                         {"time", "2025-03-19T05:00:00+01:00"},
                         {"doorNo", 1},
                         {"serialNo", 2}},
                        {{"major", 5},
                         {"minor", 38},
                         {"time", "2025-03-19T06:00:00+01:00"},
                         {"name", "Zoë \"Jo\" \\ tab\there"},
                         {"cardReaderNo", 1},
                         {"doorNo", 1},
                         {"employeeNoString", "9"},
                         {"userType", "normal"},
                         {"currentVerifyMode", "cardOrFaceOrFp"},
                         {"mask", "no"},
                         {"serialNo", 1}}})}}}};
    // The two answers are compared as text rather than as parsed JSON, so key order, spacing and
    // escapes must all match.
    EXPECT_EQ(answer.body.toStdString(), SimResponse::json(tree).body.toStdString());
}

// On the day the clock springs forward, 02:30 does not exist on the terminal's clock, and a seed
// with such a time is refused like any other time that is none; the rest of that day is kept.
TEST_F(SimEventsTest, TimeInTheSpringGapIsNoTime)
{
    // Checks the precondition that makes this test meaningful: in the process's zone, 02:30 on
    // that day must not exist.
    ASSERT_FALSE(QDateTime::fromString(QStringLiteral("2025-03-30T02:30:00"),
                                       QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                     .isValid())
        << "TZ=Europe/Berlin is expected";
    const auto seedAt = [this](const char* time) {
        terminal.seed({{"events", {{"list", Json::array({scan("7", time, 75)})}}}});
    };
    // The whole seed is refused with std::invalid_argument. A real time later that day is then
    // seeded, and it is listed as the only event, with serial 1.
    EXPECT_THROW(seedAt("2025-03-30T02:30:00"), std::invalid_argument);
    EXPECT_NO_THROW(seedAt("2025-03-30T03:30:00"));
    EXPECT_EQ(serials(Json::object()), std::vector<int>{1});
}

// `cond` is sent as the AcsEventCond; `serials` is the expected answer, in answer order.
struct WindowCase {
    const char* name;
    Json cond;
    std::vector<int> serials;
};

// Reuses the six-event seed of SimEventsTest with a parameter for each window.
class SimEventWindowTest : public SimEventsTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(SimEventWindowTest, ListsTheEventsOfTheWindowInTimeOrder)
{
    EXPECT_EQ(serials(GetParam().cond), GetParam().serials);
}

// In time order the seed is: 2 (16th, 23:59:59), 5 (17th, 00:00), 1 (08:00), 4 (12:00), 6
// (23:59:59), 3 (18th, 00:00). Both ends of a window count: endOnly at midnight keeps 5, and
// startOnly at 08:00 keeps 1. The minor case keeps only 1 and 6, because 4 is a door event and 5
// has minor 1.
INSTANTIATE_TEST_SUITE_P(
    Windows, SimEventWindowTest,
    testing::Values(
        WindowCase{"wholeDay",
                   {{"startTime", "2025-03-17T00:00:00+01:00"},
                    {"endTime", "2025-03-17T23:59:59+01:00"}},
                   {5, 1, 4, 6}},
        WindowCase{"startOnly", {{"startTime", "2025-03-17T08:00:00+01:00"}}, {1, 4, 6, 3}},
        WindowCase{"endOnly", {{"endTime", "2025-03-17T00:00:00+01:00"}}, {2, 5}},
        WindowCase{"noWindow", Json::object(), {2, 5, 1, 4, 6, 3}},
        WindowCase{"startAfterEnd",
                   {{"startTime", "2025-03-18T00:00:00+01:00"},
                    {"endTime", "2025-03-17T00:00:00+01:00"}},
                   {}},
        // Times compare as text: a bare date starts before every time of its day.
        WindowCase{"bareDate",
                   {{"startTime", "2025-03-17"}, {"endTime", "2025-03-17T12:00:00"}},
                   {5, 1, 4}},
        WindowCase{"person",
                   {{"startTime", "2025-03-17T00:00:00+01:00"}, {"employeeNoString", "7"}},
                   {1, 6, 3}},
        WindowCase{"minor",
                   {{"startTime", "2025-03-17T00:00:00+01:00"},
                    {"endTime", "2025-03-17T23:59:59+01:00"},
                    {"minor", 75}},
                   {1, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimEventsTest, EventAddedBeforeTheNewestIsStillInItsWindow)
{
    auto& events = terminal.module<EventsModule>();
    // The added event gets serial 7. It is listed after the seeded events of that day even though,
    // at 10:00, it lies between 1 and 4; what is checked is that the window still finds it.
    events.add(QStringLiteral("8"), QStringLiteral("Person 8"),
               QDateTime(QDate(2025, 3, 17), QTime(10, 0)), 5, 75);
    EXPECT_EQ(serials({{"startTime", "2025-03-17T00:00:00+01:00"},
                       {"endTime", "2025-03-17T23:59:59+01:00"}}),
              (std::vector<int>{5, 1, 4, 6, 7}));
}

} // namespace
