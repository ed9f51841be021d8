/*
 * Tests the shifts page model over a shift book kept in memory and a simulated terminal holding
 * four people, one of them a visitor. Each test opens the page by attaching the service and the
 * book, then waits until the book is loaded and loading has ended. Cards are read as maps with
 * name, id, summary and isDefault keys. The tests cover head counts per shift, duplicating,
 * changing the default, deleting a shift while moving its people, and counts when people cannot be
 * read.
 */
#include "app/pages/shifts/shifts_page.h"
#include "app/platform/app_services.h"
#include "app/platform/preferences_store.h"
#include "app/shifts/shift_book.h"
#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/people_module.h"

#include <QSignalSpy>

using testing_support::runTask;
using testing_support::waitUntil;

namespace {

// Returns the first card with that name, or an empty map.
QVariantMap cardNamed(const ShiftsPageModel& page, const QString& name)
{
    for (const QVariant& card : page.cards())
        if (card.toMap()[QStringLiteral("name")] == name)
            return card.toMap();
    return {};
}

// Three normal people and a visitor on a terminal; the book starts with one shift.
class ShiftsPageTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        // The test services are installed with a fixed time before the terminal starts.
        AppServices::installForTests(QDateTime(QDate(2026, 6, 15), QTime(10, 0))); // a Monday
        startTerminal();
        for (const char* no : {"1", "2", "3"})
            terminal().module<PeopleModule>().add({{"employeeNo", no}, {"name", no}});
        // The visitor is not counted, so the default shift shows three people.
        terminal().module<PeopleModule>().add({{"employeeNo", "9"}, {"userType", "visitor"}});
        service = serviceFor(terminal());
    }

    void open()
    {
        page.attach(service, &book);
        ASSERT_TRUE(waitUntil([&] { return page.bookLoaded() && !page.loading(); }));
    }

    std::shared_ptr<IsapiService> service;
    ShiftBook book{QStringLiteral("dev"), LocalShiftRepository(std::make_shared<MemoryPreferences>())};
    ShiftsPageModel page;
};

TEST_F(ShiftsPageTest, OneShiftIsTheDefaultAndCountsTheNormalPeople)
{
    open();
    ASSERT_EQ(page.cards().size(), 1);
    const QVariantMap only = page.cards()[0].toMap();
    EXPECT_TRUE(only[QStringLiteral("isDefault")].toBool());
    EXPECT_TRUE(only[QStringLiteral("summary")].toString().endsWith(QStringLiteral(" · 3 people")))
        << only[QStringLiteral("summary")].toString().toStdString();
    // The default shift cannot be deleted, so its plan carries a refusal instead.
    EXPECT_EQ(page.deletePlan(only[QStringLiteral("id")].toString())[QStringLiteral("refused")],
              QStringLiteral("This is the default shift. Make another shift the default first."));
}

TEST_F(ShiftsPageTest, DuplicateAndMakeDefaultMoveTheHeadCount)
{
    open();
    const QString first = book.defaultId();
    const QString name = book.defaultShift().name;
    // The copy shows 0 people while the original is default and 3 once it becomes default, so
    // people not assigned elsewhere count toward whichever shift is default.
    page.duplicate(first);
    ASSERT_TRUE(waitUntil([&] { return page.cards().size() == 2; }));
    const QVariantMap copy = page.cards()[1].toMap();
    EXPECT_EQ(copy[QStringLiteral("name")], QString(name + QStringLiteral(" copy")));
    EXPECT_TRUE(copy[QStringLiteral("summary")].toString().endsWith(QStringLiteral(" · 0 people")));

    page.makeDefault(copy[QStringLiteral("id")].toString());
    ASSERT_TRUE(waitUntil([&] { return book.defaultId() == copy[QStringLiteral("id")]; }));
    EXPECT_TRUE(cardNamed(page, name + QStringLiteral(" copy"))[QStringLiteral("summary")].toString().endsWith(QStringLiteral(" · 3 people")));
    EXPECT_FALSE(cardNamed(page, name)[QStringLiteral("isDefault")].toBool());
}

TEST_F(ShiftsPageTest, DeletingAShiftWithPeopleOffersTheOthersDefaultFirstAndMovesThem)
{
    open();
    Shift late;
    late.id = QStringLiteral("late");
    late.name = QStringLiteral("Late");
    late.start = 600;
    runTask(book.upsert(late));
    // Night copies Late except for its id and name.
    Shift night = late;
    night.id = QStringLiteral("night");
    night.name = QStringLiteral("Night");
    runTask(book.upsert(night));
    runTask(book.assign({QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("late")));

    // The move targets list the default shift first and then the other shifts, leaving out the one
    // being deleted.
    const QVariantMap plan = page.deletePlan(QStringLiteral("late"));
    EXPECT_EQ(plan[QStringLiteral("title")], QStringLiteral("Delete \"Late\"?"));
    EXPECT_EQ(plan[QStringLiteral("text")], QStringLiteral("2 people are assigned to this shift. Move them to:"));
    const QVariantList targets = plan[QStringLiteral("targets")].toList();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0].toMap()[QStringLiteral("id")], book.defaultId());
    EXPECT_EQ(targets[1].toMap()[QStringLiteral("id")], QStringLiteral("night"));

    QSignalSpy removed(&page, &ShiftsPageModel::removed);
    // The second argument is the shift that receives the moved people, and removed reports true on
    // success.
    page.remove(QStringLiteral("late"), QStringLiteral("night"));
    ASSERT_TRUE(waitUntil([&] { return removed.count() == 1; }));
    EXPECT_TRUE(removed[0][0].toBool());
    EXPECT_EQ(book.assignedShiftId(QStringLiteral("1")), QStringLiteral("night"));
}

TEST_F(ShiftsPageTest, WithoutPeopleTheCountsAreADash)
{
    // A failed people search gives the page an error text, and each summary ends with a dash in
    // place of a count.
    terminal().setFault(QStringLiteral("/ISAPI/AccessControl/UserInfo/Search"), SimFault{.serverError = true});
    open();
    EXPECT_FALSE(page.errorText().isEmpty());
    EXPECT_FALSE(page.hasPeople());
    EXPECT_TRUE(page.cards()[0].toMap()[QStringLiteral("summary")].toString().endsWith(QStringLiteral(" · -")));
}

} // namespace
