/*
 * Tests the shift editor, assign-shift and people-picker models against a ShiftBook stored in
 * memory. The fixture fixes the clock at 10:00 on 15 June 2026 and fills the book with a default
 * Day shift and an overnight Night shift that Ann is assigned to. Each editor or dialog model is
 * attached to the book, changed through its setters, and then checked through validate, save or
 * assign and the book's own queries.
 */
#include "app/platform/app_services.h"
#include "app/platform/preferences_store.h"
#include "app/screens/shift_editor/assign_shift_dialog.h"
#include "app/screens/shift_editor/people_picker_dialog.h"
#include "app/screens/shift_editor/shift_editor.h"
#include "app/shifts/shift_book.h"
#include "tests/support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using testing_support::runTask;
using testing_support::waitUntil;

namespace {

// A book in memory with Day (the default, 8-17) and Night (22-6, Ann on it).
class ShiftEditorTest : public ::testing::Test {
protected:
    ShiftEditorTest()
    {
        // The fixed date is what the range start shows, Jun 15, 2026.
        AppServices::installForTests(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        ShiftData data;
        Shift day;
        day.id = QStringLiteral("day");
        day.name = QStringLiteral("Day");
        Shift night;
        night.id = QStringLiteral("night");
        night.name = QStringLiteral("Night");
        // Times are minutes after midnight: 1320 is 22:00 and 360 is 06:00. An end earlier than
        // the start makes the shift overnight.
        night.start = 1320;
        night.end = 360;
        // Because an early value is set, the editor opens Night with early tracking on.
        night.early = 5;
        data.shifts = {day, night};
        data.defaultId = QStringLiteral("day");
        // Ann is assigned to Night with both extra fields left empty.
        data.assignments.push_back({QStringLiteral("ann"), QStringLiteral("night"), {}, {}});
        // The book is loaded before its contents are replaced.
        runTask(book.ensureLoaded());
        runTask(book.replaceWith(data));
    }

    void save(ShiftEditorModel& editor)
    {
        QSignalSpy done(&editor, &ShiftEditorModel::finished);
        editor.save();
        // Waits for either outcome, so a failed validation ends the wait as well.
        waitUntil([&] { return done.count() > 0 || !editor.error().isEmpty(); });
    }

    // A fresh MemoryPreferences per test keeps each book independent.
    ShiftBook book{QStringLiteral("dev"), LocalShiftRepository(std::make_shared<MemoryPreferences>())};
};

TEST_F(ShiftEditorTest, ChecksComeInOrderAndNamesCompareWithoutCase)
{
    struct Case {
        QString id;
        QString name;
        int start;
        int end;
        bool clearDays;
        QString error;
    };
    // Rows follow the order of the checks. A blank name comes first. A duplicate name is matched
    // after trimming and ignoring case, and it is reported even though the times and days are also
    // wrong. A shift may keep its own name in another case. Equal start and end is refused, and so
    // is a shift with no days.
    const Case cases[] = {
        {{}, QStringLiteral("  "), 480, 1020, false, QStringLiteral("Give the shift a name.")},
        {{}, QStringLiteral(" night "), 480, 480, true, QStringLiteral("A shift called \"night\" already exists.")},
        {QStringLiteral("night"), QStringLiteral("NIGHT"), 1320, 360, false, QString()}, // its own name
        {{}, QStringLiteral("Late"), 480, 480, true, QStringLiteral("Start and end cannot be the same time.")},
        {{}, QStringLiteral("Late"), 480, 1020, true, QStringLiteral("Pick at least one day.")},
    };
    for (const Case& c : cases) {
        ShiftEditorModel editor;
        editor.attach(&book);
        editor.setShiftId(c.id);
        editor.setName(c.name);
        editor.setStart(c.start);
        editor.setEnd(c.end);
        // Toggling days 1 to 5 leaves no day picked, so these are the days a new shift starts
        // with.
        if (c.clearDays)
            for (int day = 1; day <= 5; ++day)
                editor.toggleDay(day);
        EXPECT_EQ(editor.validate(), c.error) << c.name.toStdString();
    }
}

// Closing the editor asks only when something differs from the shift as it was opened.
TEST_F(ShiftEditorTest, UnsavedChangesAreThoseThatDifferFromTheOpenedShift)
{
    ShiftEditorModel editor;
    editor.attach(&book);
    editor.setShiftId(QStringLiteral("night"));
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // Changes are measured against the opened values, so returning the start to 1320 removes the
    // change again.
    editor.setStart(1300);
    EXPECT_TRUE(editor.hasUnsavedChanges());
    editor.setStart(1320);
    EXPECT_FALSE(editor.hasUnsavedChanges()) << "back as it was";
    editor.toggleDay(1);
    EXPECT_TRUE(editor.hasUnsavedChanges());
    // Clearing the id switches to a fresh shift, which has no changes yet.
    editor.setShiftId(QString());
    EXPECT_FALSE(editor.hasUnsavedChanges()) << "a fresh shift";
}

TEST_F(ShiftEditorTest, ChangingTheNameClearsTheLastError)
{
    ShiftEditorModel editor;
    editor.attach(&book);
    editor.setName(QStringLiteral(" night "));
    // Validation fails at once, so the error is already set without waiting.
    editor.save();
    ASSERT_EQ(editor.error(), QStringLiteral("A shift called \"night\" already exists."));
    editor.setName(QStringLiteral(" night 2"));
    EXPECT_EQ(editor.error(), QString());
}

TEST_F(ShiftEditorTest, EarlyLeavingOffStoresNoGraceAndOnStartsFromTen)
{
    ShiftEditorModel editor;
    editor.attach(&book);
    editor.setShiftId(QStringLiteral("night"));
    ASSERT_TRUE(editor.trackEarly());
    EXPECT_TRUE(editor.overnight());
    EXPECT_EQ(editor.lateLine(), QStringLiteral("Late after 10:15 PM"));
    // With tracking off, saving stores no early value at all.
    editor.setTrackEarly(false);
    save(editor);
    ASSERT_TRUE(editor.error().isEmpty()) << editor.error().toStdString();
    EXPECT_FALSE(book.byId(QStringLiteral("night"))->early.has_value());

    ShiftEditorModel again;
    again.attach(&book);
    again.setShiftId(QStringLiteral("night"));
    EXPECT_FALSE(again.trackEarly());
    // Turning tracking back on starts from 10, not from the old 5.
    again.setTrackEarly(true);
    EXPECT_EQ(again.early(), 10);
}

TEST_F(ShiftEditorTest, MakingANewShiftTheDefaultKeepsOthersAssignments)
{
    ShiftEditorModel editor;
    editor.attach(&book);
    editor.setName(QStringLiteral("Early"));
    editor.setMakeDefault(true);
    save(editor);
    ASSERT_EQ(book.shifts().size(), 3u);
    EXPECT_EQ(book.defaultShift().name, QStringLiteral("Early"));
    // Making a new shift the default leaves existing assignments alone: Ann stays on Night.
    EXPECT_EQ(book.assignedShiftId(QStringLiteral("ann")), QStringLiteral("night"));

    ShiftEditorModel defaultOne;
    defaultOne.attach(&book);
    defaultOne.setShiftId(book.defaultId());
    defaultOne.setMakeDefault(false);
    // The current default cannot be unset from its own editor.
    EXPECT_TRUE(defaultOne.makeDefault()) << "the default cannot be switched off";
}

TEST_F(ShiftEditorTest, AssignTitleOptionsAndRange)
{
    AssignShiftModel one;
    one.attach(&book);
    one.setPeople({QStringLiteral("a")});
    EXPECT_EQ(one.title(), QStringLiteral("Assign shift"));
    // With no preselection the choice is the default shift, Day.
    EXPECT_EQ(one.choice(), QStringLiteral("day")) << "no preselection chooses the default";

    AssignShiftModel three;
    three.attach(&book);
    three.setPeople({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(three.title(), QStringLiteral("Assign shift to 3 people"));
    // Three options: the two shifts and following the default.
    EXPECT_EQ(three.options().size(), 3);
    three.setChoice(QStringLiteral("night"));
    three.setChoice(QString()); // follow the default
    // A range has to name a shift, so the follow-default option disappears and the choice falls
    // back to Night, the last shift picked.
    three.setRanged(true);
    EXPECT_EQ(three.options().size(), 2) << "a range always names a shift";
    EXPECT_EQ(three.choice(), QStringLiteral("night"));
    EXPECT_EQ(three.fromText(), QStringLiteral("Jun 15, 2026"));

    QSignalSpy done(&three, &AssignShiftModel::finished);
    // Sets the range's other end to 30 June, so the range covers 15 to 30 June.
    three.pickDay(true, 2026, 6, 30);
    three.assign();
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }));
    EXPECT_TRUE(done[0][0].toBool());
    EXPECT_EQ(book.shiftFor(QStringLiteral("b"), QDate(2026, 6, 20)).id, QStringLiteral("night"));
    // Outside the range person b returns to the default, Day.
    EXPECT_EQ(book.shiftFor(QStringLiteral("b"), QDate(2026, 7, 1)).id, QStringLiteral("day"));
}

TEST_F(ShiftEditorTest, ThePickerNeverOffersBlockedPeopleAndKeepsTheSelectionOrder)
{
    auto person = [](const char* no, const char* name, const char* type) {
        PersonRecord p;
        p.employeeNo = QString::fromLatin1(no);
        p.name = QString::fromLatin1(name);
        p.userType = QString::fromLatin1(type);
        return p;
    };
    PeoplePickerModel picker;
    picker.attach(&book);
    // Annika is blacklisted and never appears, so three of the four people can be offered.
    picker.setPeople({person("1", "Ann", "normal"), person("2", "Annika", "blackList"),
                      person("3", "", "visitor"), person("4", "Bob", "normal")});
    // The query is trimmed and matched without case, so " AN " matches only Ann, whose line shows
    // her ID and the Day default.
    picker.setQuery(QStringLiteral(" AN "));
    ASSERT_EQ(picker.rows().size(), 1);
    EXPECT_EQ(picker.rows()[0].toMap()[QStringLiteral("line")], QStringLiteral("ID 1 · Day"));

    picker.setQuery(QString());
    EXPECT_EQ(picker.rows().size(), 3);
    // Person 3 has no name, so the row shows the employee number instead.
    EXPECT_EQ(picker.rows()[1].toMap()[QStringLiteral("name")], QStringLiteral("3")) << "no name: the number";
    picker.toggle(QStringLiteral("4"));
    picker.setQuery(QStringLiteral("ann"));
    // selectShown adds the shown rows after the earlier pick, so the selection keeps the order 4
    // then 1.
    picker.selectShown();
    EXPECT_EQ(picker.selected(), (QStringList{QStringLiteral("4"), QStringLiteral("1")}));
    EXPECT_EQ(picker.continueText(), QStringLiteral("Continue (2)"));
    EXPECT_EQ(peopleLabel(1), QStringLiteral("1 person"));
    EXPECT_EQ(peopleLabel(0), QStringLiteral("0 people"));
}

} // namespace
