/*
 * Tests for the people list and the rules behind it: employee-number proposal, level text, the
 * list model's filter chips, search and row roles, shift badges and the detail map built by
 * userDetail. The list fixture loads six people, one per chip rule, with the clock fixed at
 * 2026-06-15 10:00. A tester in Fatal mode aborts on any model inconsistency. The shift fixture
 * fills an in-memory book through ensureLoaded and then replaceWith before handing it to the
 * model.
 */
#include "app/pages/users/user_detail.h"
#include "app/pages/users/user_list_model.h"
#include "app/pages/users/user_rules.h"
#include "app/platform/preferences_store.h"
#include "app/shifts/shift_book.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// Fixed reference time passed to setPeople and userDetail, so expiry and validity are judged
// against it rather than the wall clock.
const QDateTime now(QDate(2026, 6, 15), QTime(10, 0));

QStringList nos(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromLatin1(item);
    return list;
}

// Sets only the number, name and user type; other fields keep their defaults until a test changes
// one of them.
PersonRecord person(QString employeeNo, QString name, QString userType = QStringLiteral("normal"))
{
    PersonRecord p;
    p.employeeNo = std::move(employeeNo);
    p.name = std::move(name);
    p.userType = std::move(userType);
    return p;
}

// Collects employee numbers of the rows currently shown, in row order, so comparisons also check
// ordering.
QStringList visibleNos(const UserListModel& model)
{
    QStringList nos;
    for (int row = 0; row < model.rowCount(); ++row)
        nos << model.employeeNoAt(row);
    return nos;
}

// One person for each rule a chip applies, in the terminal's order.
std::vector<PersonRecord> population()
{
    auto face = person(QStringLiteral("1"), QStringLiteral("Joanna Face"));
    face.numOfFace = 1;
    auto finger = person(QStringLiteral("2"), QStringLiteral("Finn Finger"));
    finger.numOfFP = 2;
    auto admin = person(QStringLiteral("3"), QStringLiteral("Ada Admin"));
    admin.localUIRight = true;
    auto visitingAdmin = person(QStringLiteral("4"), QStringLiteral("Vic Visitor"), QStringLiteral("visitor"));
    visitingAdmin.localUIRight = true;
    auto expired = person(QStringLiteral("5"), QStringLiteral("Ex Pired"));
    // One day before the fixed now, so this person is the expired one.
    expired.endTime = now.addDays(-1);
    // The empty name exercises the placeholder. The number contains "ANN", so a search for "ann"
    // matches this person by number.
    auto blocked = person(QStringLiteral("ANN-1"), QString(), QStringLiteral("blackList"));
    return {face, finger, admin, visitingAdmin, expired, blocked};
}

TEST(UserRules, NextEmployeeNoIsOneAboveTheLargestWholeNumber)
{
    struct Case {
        QStringList numbers;
        const char* next;
    };
    // Non-numeric numbers are skipped and leading zeros are ignored. "0099" counts as 99, the
    // largest, so the proposal is 100. "000" is zero, so "9" wins and gives 10. With no whole
    // numbers, or no people at all, the proposal is 1.
    const Case cases[] = {
        {nos({"7", "12", "A-3", "0099"}), "100"},
        {nos({"A-3", "B7", ""}), "1"},
        {{}, "1"},
        {nos({"9", "000"}), "10"},
        // Longer than any integer type: still one more, not an overflow or a skip.
        {nos({"99999999999999999999999", "5"}), "100000000000000000000000"},
    };
    for (const Case& c : cases) {
        std::vector<PersonRecord> people;
        for (const QString& no : c.numbers)
            people.push_back(person(no, QStringLiteral("x")));
        EXPECT_EQ(user_rules::nextEmployeeNo(people), QString::fromLatin1(c.next)) << c.numbers.join(u',').toStdString();
    }
}

TEST(UserRules, LevelTextPutsTheUserTypeBeforeTheAdminFlag)
{
    struct Case {
        const char* userType;
        bool admin;
        const char* level;
    };
    // The user type is checked first: the admin flag turns a normal user into Admin but leaves
    // Visitor and Blocked unchanged.
    const Case cases[] = {
        {"normal", false, "Normal"},   {"normal", true, "Admin"},
        {"visitor", true, "Visitor"},  {"blackList", true, "Blocked"},
    };
    for (const Case& c : cases) {
        auto p = person(QStringLiteral("1"), QStringLiteral("x"), QString::fromLatin1(c.userType));
        p.localUIRight = c.admin;
        EXPECT_EQ(user_rules::levelText(p), QString::fromLatin1(c.level)) << c.userType;
    }
}

class UserListTest : public ::testing::Test {
protected:
    UserListTest() { model.setPeople(population(), now); }

    UserListModel model;
    // Fatal mode stops the test at the first broken model contract instead of only logging it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(UserListTest, EachFilterChipLetsThroughItsPeople)
{
    // Counts exist only for 1 and 3, so in the NoCard case everyone else, having no entry, counts
    // as having no card.
    model.setCardCounts(QHash<QString, int>{{QStringLiteral("1"), 1}, {QStringLiteral("3"), 2}});
    const std::pair<UserListModel::Filter, QStringList> cases[] = {
        {UserListModel::All, nos({"1", "2", "3", "4", "5", "ANN-1"})},
        {UserListModel::NoFace, nos({"2", "3", "4", "5", "ANN-1"})},
        {UserListModel::NoFinger, nos({"1", "3", "4", "5", "ANN-1"})},
        {UserListModel::NoCard, nos({"2", "4", "5", "ANN-1"})},
        {UserListModel::Visitors, nos({"4"})},
        {UserListModel::Admins, nos({"3"})}, // a visitor with the admin flag is no admin
        {UserListModel::Expired, nos({"5"})},
        {UserListModel::Blocked, nos({"ANN-1"})},
    };
    for (const auto& [filter, expected] : cases) {
        model.setFilter(filter);
        EXPECT_EQ(visibleNos(model), expected) << UserListModel::filterLabels()[filter].toStdString();
    }
}

TEST_F(UserListTest, NoCardMatchesNobodyUntilTheCountsArrive)
{
    // Before setCardCounts is called the card state is unknown, so the chip shows nobody rather
    // than everybody.
    model.setFilter(UserListModel::NoCard);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.countText(), QStringLiteral("0 of 6"));
}

TEST_F(UserListTest, SearchIsTrimmedCaseBlindOverNameAndNumberAndCombinesWithTheChip)
{
    // The spaces around "ann" are dropped. "Joanna Face" matches by name and "ANN-1" by number,
    // with case ignored for both.
    model.setQuery(QStringLiteral("  ann "));
    EXPECT_EQ(visibleNos(model), nos({"1", "ANN-1"}));
    EXPECT_EQ(model.countText(), QStringLiteral("2 of 6"));

    model.setFilter(UserListModel::Blocked);
    EXPECT_EQ(visibleNos(model), nos({"ANN-1"}));

    model.setQuery(QString());
    model.setFilter(UserListModel::All);
    EXPECT_EQ(model.countText(), QStringLiteral("6 people"));
}

TEST_F(UserListTest, RowsShowTheNameOrPlaceholderAndTheLevel)
{
    // Row 5 is the blocked person, last in population(), since rows keep the order given to
    // setPeople.
    const QModelIndex blocked = model.index(5);
    EXPECT_EQ(blocked.data(UserListModel::NameRole).toString(), QStringLiteral("(no name)"));
    EXPECT_EQ(blocked.data(UserListModel::DetailRole).toString(), QStringLiteral("ID ANN-1 · Blocked"));
    EXPECT_EQ(blocked.data(UserListModel::StatusRole).toInt(), int(AccessStatus::blocked));
    EXPECT_EQ(model.index(4).data(UserListModel::StatusRole).toInt(), int(AccessStatus::expired));
}

// A book in memory holding the given shifts, Alice (1) on the second one.
class ShiftListTest : public UserListTest {
protected:
    // Builds shifts s0, s1, … named "Shift 0", "Shift 1", …. s0 is the default, and with two or
    // more shifts person 1 is assigned s1.
    void useShifts(int count)
    {
        ShiftData data;
        for (int i = 0; i < count; ++i) {
            Shift shift;
            shift.id = QStringLiteral("s") + QString::number(i);
            shift.name = QStringLiteral("Shift ") + QString::number(i);
            data.shifts.push_back(shift);
        }
        data.defaultId = QStringLiteral("s0");
        if (count > 1)
            data.assignments.push_back({QStringLiteral("1"), QStringLiteral("s1"), {}, {}});
        // Each task runs to completion before the next step, so the book holds the replaced data
        // by the time it is given to the model.
        testing_support::runTask(book.ensureLoaded());
        testing_support::runTask(book.replaceWith(data));
        model.setShiftBook(&book);
    }

    ShiftBook book{QStringLiteral("dev"),
                   LocalShiftRepository(std::make_shared<MemoryPreferences>())};
};

TEST_F(ShiftListTest, OneShiftShowsNoBadges)
{
    useShifts(1);
    // With a single shift, badges are off and the shift name role is empty.
    EXPECT_FALSE(model.showShifts());
    EXPECT_EQ(model.index(0).data(UserListModel::ShiftNameRole).toString(), QString());
}

TEST_F(ShiftListTest, BadgesForNormalPeopleAndTheShiftChipFiltersByTodaysShift)
{
    useShifts(2);
    ASSERT_TRUE(model.showShifts());
    // Person 1 shows the assigned s1. Person 2 has no assignment and falls back to the default s0.
    // The visitor at row 3 gets no badge.
    EXPECT_EQ(model.index(0).data(UserListModel::ShiftNameRole).toString(), QStringLiteral("Shift 1"));
    EXPECT_EQ(model.index(1).data(UserListModel::ShiftNameRole).toString(), QStringLiteral("Shift 0"));
    EXPECT_EQ(model.index(3).data(UserListModel::ShiftNameRole).toString(), QString()) << "visitor";

    model.setShiftFilter(QStringLiteral("s1"));
    EXPECT_EQ(visibleNos(model), nos({"1"}));
}

TEST(UserDetail, ExpiryFarAheadReadsNeverAndNearOnesShowTheirDate)
{
    struct Case {
        std::optional<QDateTime> end;
        const char* text;
    };
    // With now at 2026-06-15, ends in 2031 and 2037 read as Never and an end in March 2030 shows
    // its date. No end at all also reads Never.
    const Case cases[] = {
        {QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59)), "Never"},
        {QDateTime(QDate(2031, 1, 1), QTime(0, 0)), "Never"},
        {QDateTime(QDate(2030, 3, 4), QTime(23, 59, 59)), "Mar 4, 2030"},
        {std::nullopt, "Never"},
    };
    for (const Case& c : cases) {
        auto p = person(QStringLiteral("1"), QStringLiteral("A"));
        p.endTime = c.end;
        EXPECT_EQ(userDetail(p, now, std::nullopt, nullptr)[QStringLiteral("expiresText")].toString(),
                  QString::fromLatin1(c.text));
    }
}

TEST(UserDetail, PillsAndCredentialRowsFollowTheRecord)
{
    auto p = person(QStringLiteral("9"), QStringLiteral("Bo"));
    p.beginTime = now.addDays(3);
    p.numOfFP = 1;
    // The third argument is the card count. nullopt gives "Checking…" and the Add action; a count
    // of 2 gives "2 registered" and Manage. A begin time three days ahead sets the not-yet-valid
    // pill and the start warning.
    const QVariantMap unknownCards = userDetail(p, now, std::nullopt, nullptr);
    EXPECT_EQ(unknownCards[QStringLiteral("statusPill")].toMap()[QStringLiteral("text")], QStringLiteral("Not valid yet"));
    EXPECT_TRUE(unknownCards[QStringLiteral("startsWarn")].toBool());
    EXPECT_EQ(unknownCards[QStringLiteral("fingerPill")].toMap()[QStringLiteral("text")], QStringLiteral("1 fingerprint"));
    EXPECT_EQ(unknownCards[QStringLiteral("cardText")], QStringLiteral("Checking…"));
    EXPECT_EQ(unknownCards[QStringLiteral("cardAction")], QStringLiteral("Add"));

    p.numOfFP = 3;
    const QVariantMap twoCards = userDetail(p, now, 2, nullptr);
    EXPECT_EQ(twoCards[QStringLiteral("fingerPill")].toMap()[QStringLiteral("text")], QStringLiteral("3 fingerprints"));
    EXPECT_EQ(twoCards[QStringLiteral("cardText")], QStringLiteral("2 registered"));
    EXPECT_EQ(twoCards[QStringLiteral("cardAction")], QStringLiteral("Manage"));
}

} // namespace
