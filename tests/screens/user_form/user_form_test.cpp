/*
 * Checks the user form's field and date rules directly, then drives UserFormModel against a
 * simulated terminal that holds one stored person. Each fixture test either edits a person or
 * creates one through the model's setters, then calls save or remove. It waits for the model to
 * settle and reads the outcome from the simulator's people store or its request log. Faults set on
 * single terminal paths show how a partly failed save keeps the form open and changes what the
 * next save sends. The clock is pinned before the form is built, so every date the form derives
 * comes from one fixed moment.
 */
#include "app/platform/app_services.h"
#include "app/platform/preferences_store.h"
#include "app/screens/user_form/user_form.h"
#include "app/screens/user_form/user_form_rules.h"
#include "app/shifts/shift_book.h"
#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/people_module.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

using testing_support::waitUntil;

namespace {

// The one moment all date expectations below are measured from; the fixture installs it as the app
// clock before the form exists.
const QDateTime now(QDate(2026, 6, 15), QTime(10, 0));

TEST(UserFormRules, FieldsAreCheckedOnTheirTrimmedText)
{
    struct Case {
        QString name;
        QString id;
        const char* nameError;
        const char* idError;
    };
    const QString use = QStringLiteral("Use letters, digits, - or _ (max 32)");
    // Each row holds raw input and the exact error text expected, where an empty expectation means
    // the field is accepted. The rows probe both sides of each length limit: 128 and 129 name
    // characters, 32 and 33 ID characters. They also cover surrounding spaces that trimming
    // removes, and IDs refused for an inner space, a non-ASCII letter or being empty.
    const Case cases[] = {
        {QStringLiteral("  Mara "), QStringLiteral(" 88291 "), "", ""},
        {QStringLiteral("   "), QStringLiteral("a_b-C9"), "Enter a name", ""},
        {QString(129, u'x'), QString(32, u'1'), "Too long (max 128)", ""},
        {QString(128, u'x'), QString(33, u'1'), "", "Use letters, digits, - or _ (max 32)"},
        {QStringLiteral("Bo"), QStringLiteral("12 34"), "", "Use letters, digits, - or _ (max 32)"},
        {QStringLiteral("Bo"), QStringLiteral("ü1"), "", "Use letters, digits, - or _ (max 32)"},
        {QStringLiteral("Bo"), QString(), "", "Use letters, digits, - or _ (max 32)"},
    };
    for (const Case& c : cases) {
        // The name is reported by its length, not its text, since some rows hold strings of over a
        // hundred characters.
        EXPECT_EQ(user_form_rules::nameError(c.name), QString::fromLatin1(c.nameError)) << c.name.size();
        EXPECT_EQ(user_form_rules::idError(c.id), QString::fromLatin1(c.idError)) << c.id.toStdString();
    }
}

TEST(UserFormRules, DatesStayWithinWhatTerminalsKeep)
{
    // defaultEnd is the last day of the year ten years after the given year, held to the clamp
    // range. A start year of 2030 gives 2040, which is cut to the last day of 2037.
    EXPECT_EQ(user_form_rules::defaultEnd(QDate(2026, 6, 15)), QDate(2036, 12, 31));
    EXPECT_EQ(user_form_rules::defaultEnd(QDate(2030, 1, 1)), QDate(2037, 12, 31));
    // clamp moves a date outside the accepted span to its nearest end: the first day of 2000
    // below, the last day of 2037 above.
    EXPECT_EQ(user_form_rules::clamp(QDate(1999, 5, 5)), QDate(2000, 1, 1));
    EXPECT_EQ(user_form_rules::clamp(QDate(2040, 5, 5)), QDate(2037, 12, 31));
    // Five years are 1825 days, counted in seconds.
    EXPECT_TRUE(user_form_rules::startsLimited(now.addDays(1824), now));
    // The two probes sit one day either side of the limit, so an end 1824 days away counts as
    // temporary access and one 1826 days away does not. An absent end never does.
    EXPECT_FALSE(user_form_rules::startsLimited(now.addDays(1826), now));
    EXPECT_FALSE(user_form_rules::startsLimited(std::nullopt, now));
}

// The form over a simulated terminal that holds Bea (a normal person whose access ends in 2027).
class UserFormTest : public TerminalTest {
protected:
    // The order matters: base setup, then the simulator is started and Bea is seeded. Only then is
    // a service built for that terminal and the form attached to it and the in-memory shift book,
    // so the form meets a terminal that already holds Bea.
    void SetUp() override
    {
        TerminalTest::SetUp();
        startTerminal();
        people().add({{"employeeNo", "5"}, {"name", "Bea"}, {"userType", "normal"},
                      {"Valid", {{"enable", true}, {"beginTime", "2024-02-01T00:00:00"},
                                 {"endTime", "2027-03-31T23:59:59"}}}});
        service = serviceFor(terminal());
        form.attach(service, &book);
    }

    PeopleModule& people() { return terminal().module<PeopleModule>(); }
    // Returns a null JSON value when the terminal holds no person with that number; the delete
    // test relies on this.
    nlohmann::ordered_json stored(const char* employeeNo)
    {
        auto* found = people().find(QString::fromLatin1(employeeNo));
        return found ? *found : nlohmann::ordered_json();
    }
    PersonRecord record(const char* employeeNo) { return PersonRecord::fromJson(stored(employeeNo)); }
    // Loads the stored record into the form as an existing person; processEvents then delivers
    // queued events before the test reads the form.
    void edit(const char* employeeNo)
    {
        form.setPerson(record(employeeNo), QString());
        QCoreApplication::processEvents();
    }
    // Presses save and waits until the form closes, asks for enrolment or shows an error.
    void saveAndSettle()
    {
        // Both spies exist before save is called, so a signal emitted during the call itself is
        // still counted.
        QSignalSpy done(&form, &UserFormModel::finished);
        QSignalSpy enrol(&form, &UserFormModel::enrolmentRequested);
        form.save();
        // The wait ends on whichever outcome comes first, so callers check which one they got. A
        // fatal failure here returns only from this helper.
        ASSERT_TRUE(waitUntil([&] { return !form.saving() || done.count() > 0 || enrol.count() > 0; }));
    }
    // A new person, "Flo" with ID 20, with a photo chosen and read.
    void newPersonWithPhoto()
    {
        form.setPerson(std::nullopt, QStringLiteral("20"));
        // Without this, a new person's save stops at a fingerprint enrolment request instead of
        // finishing, as the enrolment test shows.
        form.setAddFingerprint(false);
        form.setName(QStringLiteral("Flo"));
        // A small grey square encoded as PNG in memory, so the form gets real image bytes without
        // touching disk.
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QByteArray png;
        QBuffer buffer(&png);
        picture.save(&buffer, "PNG");
        // Reading the photo completes later; photoSettled fires once when the bytes have been
        // accepted or refused.
        QSignalSpy settled(&form, &UserFormModel::photoSettled);
        form.usePhotoBytes(png);
        ASSERT_TRUE(waitUntil([&] { return settled.count() == 1; }));
    }
    // The paths of what the terminal was asked since its requests were last cleared.
    QStringList requestedPaths()
    {
        QStringList paths;
        for (const auto& request : terminal().requests())
            paths << request.path;
        return paths;
    }

    // The form reads the clock as it is made.
    const bool clockPinned = (AppServices::installForTests(now), true);
    std::shared_ptr<IsapiService> service;
    ShiftBook book{QStringLiteral("dev"), LocalShiftRepository(std::make_shared<MemoryPreferences>())};
    // Members are built in declaration order, so clockPinned has already installed the pinned
    // clock when this constructor reads the time. Declared above it, the form would see the real
    // clock.
    UserFormModel form;
};

TEST_F(UserFormTest, VisitorSwitchesToTodayAndLeavingRestoresTheDatesFromBefore)
{
    edit("5");
    // Bea's access ends less than five years after the pinned clock, so the form opens with
    // temporary access on.
    ASSERT_TRUE(form.limited()); // ends within five years
    const QDate from = form.validFrom(), until = form.validUntil();

    // Visitor forces temporary access covering only the pinned day.
    form.setLevel(UserFormModel::Visitor);
    EXPECT_TRUE(form.limited());
    EXPECT_EQ(form.validFrom(), now.date());
    EXPECT_EQ(form.validUntil(), now.date());
    form.setLevel(UserFormModel::Normal);
    // Leaving Visitor brings back the state held before it, not the visitor's one-day span.
    EXPECT_EQ(std::tuple(form.limited(), form.validFrom(), form.validUntil()), std::tuple(true, from, until));

    // This round starts with temporary access off and moves the end day while the person is a
    // visitor. Switching to Admin still restores the state from before Visitor, so the picked day
    // is dropped.
    form.setLimited(false);
    form.setLevel(UserFormModel::Visitor);
    form.pickDay(true, 2026, 7, 1);
    form.setLevel(UserFormModel::Admin);
    EXPECT_EQ(std::tuple(form.limited(), form.validFrom(), form.validUntil()), std::tuple(false, from, until));
    EXPECT_EQ(form.levelNote(), QStringLiteral("Admins can open the terminal's on-screen admin menu."));
}

TEST_F(UserFormTest, ANewPersonWithoutTemporaryAccessStartsTodayAndEndsInTenYears)
{
    form.setPerson(std::nullopt, QStringLiteral("13"));
    form.setAddFingerprint(false);
    form.setName(QStringLiteral("  Cy  "));
    QSignalSpy finished(&form, &UserFormModel::finished);
    saveAndSettle();
    ASSERT_EQ(finished.count(), 1) << form.error().toStdString();
    // The first argument of finished is true for a completed save.
    EXPECT_TRUE(finished[0][0].toBool());
    const auto cy = stored("13");
    EXPECT_EQ(cy["name"], "Cy");
    // Only the first 19 characters are compared, so anything after the seconds is ignored. The
    // start is midnight of the pinned day; the end is the last second of defaultEnd's day.
    EXPECT_EQ(cy["Valid"]["beginTime"].get<std::string>().substr(0, 19), "2026-06-15T00:00:00");
    EXPECT_EQ(cy["Valid"]["endTime"].get<std::string>().substr(0, 19), "2036-12-31T23:59:59");
}

TEST_F(UserFormTest, SwitchingTemporaryAccessOffKeepsTheStartAndSendsTheDefaultEnd)
{
    edit("5");
    form.setLimited(false);
    saveAndSettle();
    const auto bea = stored("5");
    // The stored start is kept, while the end is defaultEnd of the pinned date, not of the start.
    // Ten years on from the clock's year gives the end of 2036; from the start's year it would
    // have been 2034.
    EXPECT_EQ(bea["Valid"]["beginTime"].get<std::string>().substr(0, 19), "2024-02-01T00:00:00");
    EXPECT_EQ(bea["Valid"]["endTime"].get<std::string>().substr(0, 19), "2036-12-31T23:59:59");
}

TEST_F(UserFormTest, ABlockedPersonStaysBlockedWithTheirAdminFlagUntilALevelIsChosen)
{
    people().add({{"employeeNo", "6"}, {"name", "Dee"}, {"userType", "blackList"}, {"localUIRight", true}});
    edit("6");
    // -1 means no level is shown as chosen for a blocked person.
    EXPECT_EQ(form.shownLevel(), -1);
    // Saving without picking a level writes the blocked type and admin flag back unchanged.
    saveAndSettle();
    EXPECT_EQ(stored("6")["userType"], "blackList");
    EXPECT_EQ(stored("6")["localUIRight"], true);

    edit("6");
    // Choosing Normal replaces the blocked type and clears the admin flag.
    form.setLevel(UserFormModel::Normal);
    saveAndSettle();
    EXPECT_EQ(stored("6")["userType"], "normal");
    EXPECT_EQ(stored("6")["localUIRight"], false);
}

TEST_F(UserFormTest, ReversedDatesAndBadFieldsStopTheSaveBeforeTheTerminal)
{
    // An ID containing a space and an empty name fail both field checks in one save.
    form.setPerson(std::nullopt, QStringLiteral("has blank"));
    form.setName(QString());
    form.save();
    EXPECT_EQ(form.nameError(), QStringLiteral("Enter a name"));
    EXPECT_EQ(form.idError(), QStringLiteral("Use letters, digits, - or _ (max 32)"));

    form.setName(QStringLiteral("Eve"));
    form.setEmployeeNo(QStringLiteral("14"));
    form.setLimited(true);
    form.pickDay(false, 2026, 8, 2);
    // The start is picked one day after the end, so the range is reversed.
    form.pickDay(true, 2026, 8, 1);
    // Clearing the log lets the last check prove the date check stopped the save before anything
    // reached the terminal.
    terminal().clearRequests();
    form.save();
    EXPECT_EQ(form.error(), QStringLiteral("The end date must not be before the start date."));
    EXPECT_FALSE(form.saving());
    EXPECT_TRUE(terminal().requests().empty());
}

TEST_F(UserFormTest, AFailedPhotoAfterAddingKeepsTheFormOpenAndTheNextSaveModifies)
{
    ASSERT_NO_FATAL_FAILURE(newPersonWithPhoto());
    ASSERT_FALSE(form.photoSource().isEmpty()) << form.error().toStdString();

    // The face upload fails once with a server error; times = 1 lets the following save's upload
    // through.
    terminal().setFault(QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord"),
                        SimFault{.serverError = true, .times = 1});
    QSignalSpy finished(&form, &UserFormModel::finished);
    saveAndSettle();
    // The person itself was created, yet the form neither closes nor reports success.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(form.error().startsWith(QStringLiteral("The person was saved, but the face photo failed: ")))
        << form.error().toStdString();
    EXPECT_TRUE(form.error().endsWith(QStringLiteral("\nChoose a clear, front-facing photo and press Save again.")));
    // Having created the person, the form now treats them as existing: edit mode, the edit button
    // text, and an ID that setEmployeeNo no longer changes.
    EXPECT_TRUE(form.editMode());
    EXPECT_EQ(form.saveText(), QStringLiteral("Save changes"));
    form.setEmployeeNo(QStringLiteral("21"));
    EXPECT_EQ(form.employeeNo(), QStringLiteral("20")) << "the ID is locked once saved";

    terminal().clearRequests();
    saveAndSettle();
    ASSERT_EQ(finished.count(), 1) << form.error().toStdString();
    const QStringList paths = requestedPaths();
    // The repeat save updates the person with Modify rather than creating them again with Record.
    EXPECT_TRUE(paths.contains(QStringLiteral("/ISAPI/AccessControl/UserInfo/Modify")));
    EXPECT_FALSE(paths.contains(QStringLiteral("/ISAPI/AccessControl/UserInfo/Record")));
}

// A photo whose answer was lost may be on the terminal: the form says so, and the next save
// replaces it rather than sending a second photo the terminal would refuse.
TEST_F(UserFormTest, APhotoWhoseAnswerWasLostIsReplacedByTheNextSave)
{
    ASSERT_NO_FATAL_FAILURE(newPersonWithPhoto());

    // The upload's answer is lost once, and every request to the FDSearch path is dropped
    // unanswered while that fault is set.
    terminal().setFault(QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord"),
                        SimFault{.loseAnswer = true, .times = 1});
    terminal().setFault(QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch"),
                        SimFault{.drop = true});
    QSignalSpy finished(&form, &UserFormModel::finished);
    saveAndSettle();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(form.error(), QStringLiteral("The person was saved, but the device's answer to the "
                                           "face photo was lost, so it may have saved it.\nPress "
                                           "Save again to make sure the photo is on the device."));

    // Both faults are cleared so the second save runs against a terminal that answers everything.
    terminal().clearFaults();
    terminal().clearRequests();
    saveAndSettle();
    ASSERT_EQ(finished.count(), 1) << form.error().toStdString();
    const QStringList paths = requestedPaths();
    // The second save deletes through FDSearch/Delete, uploads the photo exactly once and does not
    // create the person again.
    EXPECT_TRUE(paths.contains(QStringLiteral("/ISAPI/Intelligent/FDLib/FDSearch/Delete")));
    EXPECT_EQ(paths.count(QStringLiteral("/ISAPI/Intelligent/FDLib/FaceDataRecord")), 1);
    EXPECT_FALSE(paths.contains(QStringLiteral("/ISAPI/AccessControl/UserInfo/Record")));
}

TEST_F(UserFormTest, APictureThatIsNoImageSaysSo)
{
    QSignalSpy settled(&form, &UserFormModel::photoSettled);
    form.usePhotoBytes(QByteArray("not a picture"));
    ASSERT_TRUE(waitUntil([&] { return settled.count() == 1; }));
    EXPECT_TRUE(form.photoError().startsWith(QStringLiteral("Could not use that photo: ")))
        << form.photoError().toStdString();
    EXPECT_TRUE(form.error().isEmpty()); // told at the photo, not with the save's failures
    // A refused photo leaves no photo chosen.
    EXPECT_TRUE(form.photoSource().isEmpty());
}

TEST_F(UserFormTest, FollowOnEnrolmentRunsFingerprintsThenCardsOnlyForANewPerson)
{
    // A new person with fingerprint enrolment left at its default and card enrolment added.
    form.setPerson(std::nullopt, QStringLiteral("30"));
    form.setName(QStringLiteral("Gus"));
    form.setAddCard(true);
    QSignalSpy asked(&form, &UserFormModel::enrolmentRequested);
    QSignalSpy finished(&form, &UserFormModel::finished);
    saveAndSettle();
    ASSERT_EQ(asked.count(), 1);
    // Fingerprints come first; each enrolmentClosed moves on to the next requested step.
    EXPECT_EQ(asked[0][0].value<UserFormModel::Enrolment>(), UserFormModel::Fingerprints);
    form.enrolmentClosed();
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked[1][0].value<UserFormModel::Enrolment>(), UserFormModel::Cards);
    // finished waits for the last step to close, and it is emitted inside enrolmentClosed itself,
    // since the count is read without waiting.
    EXPECT_EQ(finished.count(), 0);
    form.enrolmentClosed();
    EXPECT_EQ(finished.count(), 1);

    // An existing person asks for no enrolment. The finished spy was not cleared, so its count
    // goes from 1 to 2.
    edit("5");
    asked.clear();
    saveAndSettle();
    EXPECT_EQ(asked.count(), 0);
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(UserFormTest, DeletingAnAdminWarnsOfTheMenuAndRemovesThePerson)
{
    // No userType is given; the admin flag alone makes the delete text carry the menu warning.
    people().add({{"employeeNo", "8"}, {"name", "Hal"}, {"localUIRight", true}});
    edit("8");
    EXPECT_EQ(form.deleteText(), QStringLiteral("Hal (ID 8) can open the terminal's on-screen admin menu. "
                                                "Deleting this user may lock you out of that menu. Continue?"));
    QSignalSpy finished(&form, &UserFormModel::finished);
    form.remove();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // stored returns a null value once the person is gone from the terminal.
    EXPECT_TRUE(stored("8").is_null());
}

} // namespace
