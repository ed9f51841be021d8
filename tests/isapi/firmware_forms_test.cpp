// Firmware that takes times and fingerprint searches in forms of its own.
#include "tests/isapi/people_fixture.h"

#include <set>

using testing_support::runTask;
using Json = nlohmann::ordered_json;

namespace {

// The times of every request to `path`, as sent.
std::vector<std::string> timesSent(const TerminalSimulator& sim, const QString& path,
                                   const char* root, const char* field)
{
    // Parses each matching request body and takes the time string from `field` under `root`,
    // following a nested "Valid" object when present.
    std::vector<std::string> times;
    for (const RecordedRequest& r : sim.requests()) {
        if (r.path != path)
            continue;
        // Parsing without exceptions means a bad body gives a discarded value rather than throwing
        // inside the loop.
        const Json body = Json::parse(r.body.constData(), nullptr, false);
        const Json* value = &body[root];
        // User validity nests its times under "Valid", while event conditions put them directly
        // under the root, so both forms are read here.
        if (value->contains("Valid"))
            value = &(*value)["Valid"];
        times.push_back((*value)[field].get<std::string>());
    }
    return times;
}

// A plain "2025-03-17T00:00:00" is exactly 19 characters; anything longer, such as "+02:00" added
// to it, carries an offset.
bool hasOffset(const std::string& time)
{
    return time.size() > 19;
}

TEST_F(PeopleTest, EventSearchRefusedWithAnOffsetGoesWithoutAndRemembers)
{
    // The simulated event search refuses times with an offset, so the first search is refused and
    // retried without one.
    events().refuseTimeOffset = true;
    const QDate day(2025, 3, 17);
    events().add(QStringLiteral("7"), QStringLiteral("Ana"), QDateTime(day, QTime(8, 0)), 5, 75);

    EXPECT_EQ(runTask(service->fetchEvents(day, day)).events.size(), 1u);
    EXPECT_EQ(runTask(service->fetchEvents(day, day)).events.size(), 1u);

    const auto starts = timesSent(terminal(), QStringLiteral("/ISAPI/AccessControl/AcsEvent"),
                                  "AcsEventCond", "startTime");
    ASSERT_EQ(starts.size(), 3u); // one refusal, then one search per read
    EXPECT_TRUE(hasOffset(starts[0]));
    EXPECT_EQ(starts[1], "2025-03-17T00:00:00");
    EXPECT_EQ(starts[2], "2025-03-17T00:00:00");
}

TEST_F(PeopleTest, ValidityRefusedWithoutAnOffsetGoesWithAndRemembers)
{
    // The simulated terminal here wants validity times with an offset; 120 minutes gives the
    // "+02:00" suffix.
    people().validityWithOffset = true;
    device().utcOffsetMinutes = 120;
    PersonDraft draft;
    draft.name = QStringLiteral("Ana");
    draft.beginTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    draft.endTime = QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59));
    for (const char* employeeNo : {"1", "2"}) {
        draft.employeeNo = QString::fromLatin1(employeeNo);
        // The first add goes without an offset and is refused, then it is retried with one; the
        // second add already uses the learned form, which gives the three beginTime values checked
        // below.
        runTask(service->addUser(draft));
    }
    draft.name = QStringLiteral("Ana B");
    // After the loop draft.employeeNo is "2", so this renames person "2", which is why only that
    // person reads "Ana B".
    runTask(service->modifyUser(draft));

    const auto begins = timesSent(terminal(), QStringLiteral("/ISAPI/AccessControl/UserInfo/Record"),
                                  "UserInfo", "beginTime");
    EXPECT_EQ(begins, (std::vector<std::string>{"2025-01-01T00:00:00", "2025-01-01T00:00:00+02:00",
                                                "2025-01-01T00:00:00+02:00"}));
    EXPECT_EQ(timesSent(terminal(), QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify"),
                        "UserInfo", "endTime"),
              std::vector<std::string>{"2030-12-31T23:59:59+02:00"});
    EXPECT_EQ(people().find(QStringLiteral("1"))->at("name"), "Ana");
    EXPECT_EQ(people().find(QStringLiteral("2"))->at("name"), "Ana B");

    // A later run renames the other person; the dates it keeps go in the form the terminal takes.
    draft.employeeNo = QStringLiteral("1");
    draft.name = QStringLiteral("Ana C");
    // A separate service made with serviceFor sends this modify for person "1".
    runTask(serviceFor(terminal())->modifyUser(draft));
    EXPECT_EQ(people().find(QStringLiteral("1"))->at("name"), "Ana C");
}

// One finger-slot case: `stored` holds the slots the simulator has templates for, `expected` is
// passed to fingerprintSlots, `oneFingerPerCall` sets how the simulator answers, and `found` is
// the list the call must return.
struct SlotCase {
    const char* name;
    std::set<int> stored;
    int expected;
    bool oneFingerPerCall;
    std::vector<int> found;
};

void PrintTo(const SlotCase& c, std::ostream* out)
{
    *out << c.name;
}

class FingerSlots : public PeopleTest, public testing::WithParamInterface<SlotCase> {};

TEST_P(FingerSlots, AreTheSlotsTheAnswersName)
{
    const SlotCase& c = GetParam();
    // Switches the simulator to the firmware form that answers one finger per call instead of a
    // search per slot.
    credentials().nextFingerAnswered = c.oneFingerPerCall;
    for (const int slot : c.stored)
        credentials().fingerprints[QStringLiteral("1")][slot] = QStringLiteral("tpl");
    EXPECT_EQ(runTask(service->fingerprintSlots(QStringLiteral("1"), c.expected)), c.found);
}

// OnePerCallLateSlot needs a search that goes past the low slots to reach 9.
// OnePerCallStopsWhenAllFound passes 2, the count of the stored slots 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Firmware, FingerSlots,
    testing::Values(SlotCase{"PerSlot", {2, 7}, 0, false, {2, 7}},
                    SlotCase{"OnePerCallLateSlot", {9}, 0, true, {9}},
                    SlotCase{"OnePerCallTwoFingers", {2, 7}, 0, true, {2, 7}},
                    SlotCase{"OnePerCallStopsWhenAllFound", {1, 3}, 2, true, {1, 3}},
                    SlotCase{"OnePerCallNone", {}, 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
