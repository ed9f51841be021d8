// A restore gives back what the backup holds, field by field, and a run that stopped part way is
// finished by running it again.
#include "tests/backup/backup_fixture.h"

#include "app/backup/backup_archive.h"
#include "app/isapi/json_read.h"
#include "tools/terminal-sim/demo_seed.h"

#include <nlohmann/json.hpp>

#include <set>
#include <tuple>

using testing_support::runTask;

namespace {

// Everything a backup holds of one person, with key order set aside: terminals differ in it.
// The photo link names the terminal's own slot, so it differs between two terminals.
nlohmann::json kept(const BackupArchive& archive, const BackupEntry& entry) {
    // Re-parses the record's text as nlohmann::json, whose default objects keep their keys sorted,
    // so records with the same fields dump identically.
    nlohmann::json user = nlohmann::json::parse(entry.record.dump());
    user.erase("faceURL");
    // Cards are keyed by card number, so their order no longer matters either.
    nlohmann::json cards = nlohmann::json::object();
    for (const auto& [cardNo, record] : entry.cardRecords)
        cards[cardNo.toStdString()] = nlohmann::json::parse(record.dump());
    nlohmann::json fingers = nlohmann::json::array();
    for (const Json& record : entry.fingerprints)
        fingers.push_back(nlohmann::json::parse(record.dump()));
    // A person without a photo gets an empty string, so a photo lost in a restore shows up as a
    // mismatch.
    const QByteArray* face = archive.faceOf(entry);
    return {{"user", user},
            {"cards", cards},
            {"fingerprints", fingers},
            {"face", face ? face->toBase64().toStdString() : std::string()}};
}

class RestoreFidelityTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        // Seeds the fixture's terminal with the demo population and keeps its users backup as the
        // reference for every comparison. population must already be set by then, as
        // InterruptedRestore's constructor does.
        terminal().seed(demoSeed(now, population));
        original = runTask(BackupArchive::open(runTask(backup({BackupScope::users})).bytes));
    }

    BackupArchive backupOf(IsapiService& from) {
        const BackupResult result = runTask(backup({BackupScope::users}, &from));
        return runTask(BackupArchive::open(result.bytes));
    }

    // Person by person, every field of `restored` is the original backup's.
    void expectSameAsOriginal(const BackupArchive& restored) {
        // Entries are compared by index, so a backup of the restored terminal must list people in
        // the original's order.
        ASSERT_EQ(restored.entries.size(), original.entries.size());
        for (size_t i = 0; i < original.entries.size(); ++i) {
            SCOPED_TRACE(original.entries[i].label().toStdString());
            // Indented dumps make a failure message show which field differs.
            EXPECT_EQ(kept(restored, restored.entries[i]).dump(2),
                      kept(original, original.entries[i]).dump(2));
        }
    }

    // A site's worth, so that every kind of access occurs many times over.
    int population = 300;
    BackupArchive original;
};

TEST_F(RestoreFidelityTest, TheDemoTerminalHoldsEveryKindOfAccess) {
    std::set<std::string> seen;
    for (const BackupEntry& entry : original.entries) {
        const Json& user = entry.record;
        // Each check marks one kind of access found in the demo data. The set must contain all six
        // labels, so a seed that stops producing any one kind fails here.
        if (user["doorRight"] == "1,2" && user["RightPlan"].size() == 2)
            seen.insert("two doors, a schedule each");
        if (user["Valid"]["enable"] == false)
            seen.insert("validity switched off");
        if (jsonText(user, "belongGroup") == QLatin1String("2"))
            seen.insert("group");
        if (jsonText(user, "userVerifyMode") == QLatin1String("cardAndPw"))
            seen.insert("verify mode");
        for (const auto& [cardNo, card] : entry.cardRecords)
            if (card["cardType"] == "hijackCard")
                seen.insert("duress card");
        for (const Json& finger : entry.fingerprints)
            if (finger["fingerType"] == "hijackFP")
                seen.insert("duress finger");
    }
    EXPECT_EQ(seen,
              (std::set<std::string>{"two doors, a schedule each", "validity switched off", "group",
                                     "verify mode", "duress card", "duress finger"}));
    EXPECT_EQ(original.entries.size(), 300u);
    // Most of the 300 people have a photo, so photo uploads are exercised many times.
    EXPECT_GT(original.faceCount(), 250);
}

struct Target {
    const char* name;
    bool holdsPeople; // the people are on the terminal already, as a terminal's form adds them
    bool overwrite;
};

class RestoreTarget : public RestoreFidelityTest, public testing::WithParamInterface<Target> {};

TEST_P(RestoreTarget, BacksUpToWhatWasRestored) {
    TerminalSimulator& other = startTerminal();
    // With holdsPeople, each backed-up person is first added to the other terminal under a
    // placeholder name, so a restore with overwrite replaces values the terminal already holds.
    if (GetParam().holdsPeople)
        for (const BackupEntry& entry : original.entries)
            addPerson(other, entry.user.employeeNo, QStringLiteral("Someone"));
    const auto to = serviceFor(other);

    const RestoreResult result =
        runTask(restore(original, {.overwrite = GetParam().overwrite}, to.get()));

    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join(u'\n').toStdString();
    // Added plus overwritten must cover every person in either case. Then a backup of the target
    // must match the original field by field.
    EXPECT_EQ(result.added + result.overwritten, int(original.entries.size()));
    expectSameAsOriginal(backupOf(*to));
}

INSTANTIATE_TEST_SUITE_P(Targets, RestoreTarget,
                         testing::Values(Target{"EmptyTerminal", false, false},
                                         Target{"OverwritingTheTerminalsOwnValues", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestoreFidelityTest, ADoorTheTerminalLacksIsLeftOutAndNamed) {
    TerminalSimulator& oneDoor = startTerminal();
    // The target terminal has a single door.
    people(oneDoor).doors = 1;
    const auto to = serviceFor(oneDoor);
    BackupArchive archive;
    // Person 1 has doors 1 and 2, person 2 has only door 2, and person 3 has only door 1. Each
    // door has its own plan.
    for (const auto& [employeeNo, doors, plans] :
         {std::tuple{"1", "1,2",
                     Json::array({{{"doorNo", 1}, {"planTemplateNo", "2"}},
                                  {{"doorNo", 2}, {"planTemplateNo", "3"}}})},
          std::tuple{"2", "2", Json::array({{{"doorNo", 2}, {"planTemplateNo", "2"}}})},
          std::tuple{"3", "1", Json::array({{{"doorNo", 1}, {"planTemplateNo", "4"}}})}}) {
        BackupEntry entry;
        entry.record = {{"employeeNo", employeeNo}, {"name", std::string("P") + employeeNo},
                        {"doorRight", doors},       {"RightPlan", plans},
                        {"belongGroup", "2"},       {"numOfFace", 0}};
        entry.user = PersonRecord::fromJson(entry.record);
        archive.entries.push_back(entry);
    }

    const RestoreResult result = runTask(restore(archive, {}, to.get()));

    EXPECT_EQ(result.added, 3);
    // Persons 1 and 2 are named because each lost door 2. Person 3 asked only for door 1 and is
    // not named.
    EXPECT_EQ(result.warnings,
              QStringList(QStringLiteral(
                  "2 people restored without values the terminal refused (P1 (ID 1): doorRight "
                  "for doors 1,2 refused, written for door 1; P2 (ID 2): doorRight for door 2 "
                  "refused, written for no door)")));
    const auto stored = [&](const char* employeeNo) {
        const Json& user = *people(oneDoor).find(QString::fromLatin1(employeeNo));
        return Json{user["doorRight"], user["RightPlan"], user["belongGroup"]};
    };
    // The door kept keeps its own schedule; nobody gets a door the backup did not give them.
    EXPECT_EQ(stored("1"), (Json{"1", {{{"doorNo", 1}, {"planTemplateNo", "2"}}}, "2"}));
    // With its only door refused, person 2 is left with an empty doorRight and no plans, while its
    // group is still written.
    EXPECT_EQ(stored("2"), (Json{"", Json::array(), "2"}));
    EXPECT_EQ(stored("3"), (Json{"1", {{{"doorNo", 1}, {"planTemplateNo", "4"}}}, "2"}));
}

struct Interruption {
    const char* name;
    const char* path;
    SimFault fault;
    bool endsTheRun; // the first run raises rather than listing a failure
};

class InterruptedRestore : public RestoreFidelityTest,
                           public testing::WithParamInterface<Interruption> {
protected:
    // Each case restores three times; the demo's forty hold every kind of person already.
    InterruptedRestore() { population = 40; }
};

TEST_P(InterruptedRestore, APlainRerunCompletesIt) {
    TerminalSimulator& other = startTerminal();
    const auto to = serviceFor(other);
    // The fault is set on the target alone, so the first restore goes wrong only at that one path.
    other.setFault(QString::fromLatin1(GetParam().path), GetParam().fault);

    if (GetParam().endsTheRun) {
        // A dropped photo upload ends the first run with an error. An add whose answer is cut
        // short once is instead counted as one failed person.
        EXPECT_THROW(runTask(restore(original, {}, to.get())), VantiroError);
    } else {
        const RestoreResult first = runTask(restore(original, {}, to.get()));
        EXPECT_EQ(first.failed, 1);
    }
    other.clearFaults();
    // The first person is on the terminal without the photo the backup holds.
    const QString firstPerson = original.entries.front().user.employeeNo;
    ASSERT_TRUE(people(other).find(firstPerson));
    ASSERT_FALSE(faces(other).photos.contains(firstPerson));

    const RestoreResult again = runTask(restore(original, {}, to.get()));

    EXPECT_EQ(again.failed, 0);
    // The rerun completes at least that person, fails none and warns about nothing.
    EXPECT_GE(again.completed, 1);
    EXPECT_TRUE(again.warnings.isEmpty()) << again.warnings.join(u'\n').toStdString();
    expectSameAsOriginal(backupOf(*to));
    // A third run finds nothing to do.
    const RestoreResult third = runTask(restore(original, {}, to.get()));
    // A third run changes nothing: every person in the archive is counted as left.
    EXPECT_EQ(third.left, int(original.entries.size()));
}

// A dropped connection at the photo upload ends the run. A reply to the add that is cut short once
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedRestore,
    testing::Values(Interruption{"ConnectionCutAtThePhotoUpload",
                                 "/ISAPI/Intelligent/FDLib/FaceDataRecord", SimFault{.drop = true},
                                 true},
                    Interruption{"AnswerToTheAddLost", "/ISAPI/AccessControl/UserInfo/Record",
                                 SimFault{.cutShort = true, .times = 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
