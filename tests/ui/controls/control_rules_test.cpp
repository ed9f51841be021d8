/*
 * Checks the layout, formatting and classification rules of ControlRules, and the photo reload
 * decision of faceReloadNeeded, against fixed inputs with no window or terminal involved. One
 * const ControlRules instance serves every test, so each rule is reached as a const call whose
 * answer depends only on its arguments. errorKindOf is called statically on exception pointers.
 * Table-driven loops stream the failing input after each expectation.
 */
#include "app/ui/controls/control_rules.h"
#include "app/ui/controls/face_reload.h"

#include "app/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Shared by every test in the file; being const, it can only reach the const rule methods.
const ControlRules rules;

struct GridCase {
    double width, minTile, gap;
    int columns;
    double tileWidth;
};

class GridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridTest, FitsAsManyColumnsAsTheWidthAllows)
{
    const GridCase c = GetParam();
    // The expected counts fit (width + gap) / (minTile + gap) rounded down, with a floor of one:
    // 1016 / 316 gives 3 for 1000 wide, 947 / 316 gives 2 for 931, and 216 / 316 still gives 1.
    EXPECT_EQ(rules.gridColumns(c.width, c.minTile, c.gap), c.columns);
    // The tile then takes its share of what the gaps leave: (1000 − 2·16) / 3 = 322.67 and (931 −
    // 16) / 2 = 457.5.
    EXPECT_NEAR(rules.gridTileWidth(c.width, c.minTile, c.gap), c.tileWidth, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Widths, GridTest,
                         ::testing::Values(GridCase{1000, 300, 16, 3, 322.67},
                                           // Narrower than one tile: one column, never zero.
                                           GridCase{200, 300, 16, 1, 200},
                                           // Exactly three tiles and two gaps.
                                           GridCase{932, 300, 16, 3, 300},
                                           GridCase{931, 300, 16, 2, 457.5},
                                           GridCase{0, 300, 16, 1, 0}));

// Four figures never stand three over one: four in a row, two by two, or one column.
TEST(GridTest, EvenColumnsLeaveNoRowShort)
{
    struct Case {
        double width;
        int count, columns;
    };
    // With 250-wide tiles and 16 gaps, 1000 fits three columns, but three columns over four tiles
    // would leave a short row, so two is expected. Six tiles keep three, and zero tiles fall back
    // to the plain fit of three.
    for (const Case c : {Case{1100, 4, 4}, Case{1000, 4, 2}, Case{800, 4, 2}, Case{540, 4, 2},
                         Case{400, 4, 1}, Case{1000, 6, 3}, Case{1000, 2, 2}, Case{1000, 0, 3}}) {
        EXPECT_EQ(rules.evenGridColumns(c.width, 250, 16, c.count), c.columns)
            << c.width << " wide, " << c.count << " tiles";
    }
    // Two columns in 1000 with one 16 gap: (1000 − 16) / 2 = 492.
    EXPECT_NEAR(rules.tileWidthFor(1000, 2, 16), 492, 0.005);
}

TEST(PageTest, CentresContentAtMost1480WideWithAMarginOfAtLeast28)
{
    // The margin is half of what exceeds 1480 but never under 28: (2000 − 1480) / 2 = 260 and
    // (1540 − 1480) / 2 = 30, while 1536 and 1200 both yield the floor of 28.
    EXPECT_DOUBLE_EQ(rules.pageSideMargin(2000), 260);
    EXPECT_DOUBLE_EQ(rules.pageSideMargin(1200), 28);
    EXPECT_DOUBLE_EQ(rules.pageSideMargin(1536), 28);
    EXPECT_DOUBLE_EQ(rules.pageSideMargin(1540), 30);
}

TEST(SplitTest, StandsSideBySideFromTheBreakpointAndSharesByFlex)
{
    EXPECT_TRUE(rules.splitSideBySide(900, 900));
    EXPECT_FALSE(rules.splitSideBySide(899.5, 900));
    // The first pane gets flex 2 of 3 of the width left after one 16 gap: 1000 · 2 / 3 = 666.67.
    // Zero flex on both sides must give 0 rather than a division by zero.
    EXPECT_NEAR(rules.splitFirstWidth(1016, 2, 1, 16), 666.67, 0.005);
    EXPECT_DOUBLE_EQ(rules.splitFirstWidth(1016, 0, 0, 16), 0);
}

TEST(DialogTest, KeepsAMarginToTheWindowEdges)
{
    EXPECT_DOUBLE_EQ(rules.dialogExtent(520, 1366), 520);
    // Larger than the window, the dialog keeps 24 at each edge: 700 − 48 = 652. A window narrower
    // than both margins clamps to 0, never negative.
    EXPECT_DOUBLE_EQ(rules.dialogExtent(780, 700), 652);
    EXPECT_DOUBLE_EQ(rules.dialogExtent(780, 30), 0);
}

TEST(MeterTest, TurnsAmberFrom75AndRedFrom90Percent)
{
    const std::pair<double, ControlRules::MeterLevel> cases[] = {
        {0, ControlRules::MeterNormal},       {0.749, ControlRules::MeterNormal},
        {0.75, ControlRules::MeterWarning},   {0.8999, ControlRules::MeterWarning},
        {0.9, ControlRules::MeterCritical},   {1, ControlRules::MeterCritical},
    };
    for (const auto& [fraction, level] : cases)
        EXPECT_EQ(rules.meterLevel(fraction), level) << fraction;
}

TEST(InitialTest, TakesTheFirstLetterOfTheTrimmedNameUpperCased)
{
    // The accented lower-case initial must come back upper-cased once the leading spaces are
    // dropped; blank and null names both give the placeholder.
    EXPECT_EQ(rules.initialOf(QStringLiteral("  émile Zola")), QStringLiteral("É"));
    EXPECT_EQ(rules.initialOf(QStringLiteral("   ")), QStringLiteral("?"));
    EXPECT_EQ(rules.initialOf(QString()), QStringLiteral("?"));
    // A letter outside the basic plane stays whole.
    EXPECT_EQ(rules.initialOf(QStringLiteral("\U0001D49Cda")), QStringLiteral("\U0001D49C"));
}

TEST(ErrorKindTest, RejectedLoginAndUnreachableTerminalGetTheirOwnPanels)
{
    auto kindOf = [](auto error) {
        return ControlRules::errorKindOf(std::make_exception_ptr(error));
    };
    EXPECT_EQ(kindOf(AuthFailedException()), ControlRules::ErrorAuth);
    EXPECT_EQ(kindOf(TimeoutError(QStringLiteral("t"))), ControlRules::ErrorUnreachable);
    EXPECT_EQ(kindOf(SocketError(QStringLiteral("s"))), ControlRules::ErrorUnreachable);
    // Only a refused login and the timeout and socket failures get their own kinds. TLS, HTTP
    // client, device-reported and foreign errors, and an empty pointer, all land on ErrorOther.
    EXPECT_EQ(kindOf(TlsError(QStringLiteral("x"))), ControlRules::ErrorOther);
    EXPECT_EQ(kindOf(HttpClientError(QStringLiteral("h"))), ControlRules::ErrorOther);
    EXPECT_EQ(kindOf(DeviceException(QStringLiteral("Invalid content"), 400)),
              ControlRules::ErrorOther);
    EXPECT_EQ(kindOf(std::runtime_error("x")), ControlRules::ErrorOther);
    EXPECT_EQ(ControlRules::errorKindOf(nullptr), ControlRules::ErrorOther);
}

struct ScanCase {
    const char* name;
    const char* employeeNo;
    const char* title;
    const char* subtitle;
};

TEST(ScanRowTest, NamesThePersonOrTheirIdAndAddsTheIdOnlyBesideAName)
{
    // The title prefers the name, then "ID" with the number, then Unknown. The subtitle appends
    // the ID only when a name already fills the title, so the ID is never shown twice.
    const ScanCase cases[] = {
        {"Anna Berg", "7", "Anna Berg", "Face · ID 7"},
        {"", "7", "ID 7", "Face"},
        {"Anna Berg", "", "Anna Berg", "Face"},
        {"", "", "Unknown", "Face"},
    };
    for (const ScanCase& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QString employeeNo = QString::fromUtf8(c.employeeNo);
        EXPECT_EQ(rules.scanTitle(name, employeeNo), QString::fromUtf8(c.title));
        EXPECT_EQ(rules.scanSubtitle(QStringLiteral("Face"), name, employeeNo),
                  QString::fromUtf8(c.subtitle));
    }
}

TEST(ScanRowTest, ShowsTwelveHourTimeAndShortDateInUsEnglish)
{
    const QDateTime evening(QDate(2025, 3, 17), QTime(20, 5, 15));
    EXPECT_EQ(rules.scanClock(evening), QStringLiteral("08:05:15 PM"));
    EXPECT_EQ(rules.scanClock(QDateTime(QDate(2025, 3, 17), QTime(0, 5, 15))),
              QStringLiteral("12:05:15 AM"));
    EXPECT_EQ(rules.scanDay(evening), QStringLiteral("Mar 17"));
}

TEST(BadgeTest, MarksRefusalsBeforeIdentities)
{
    EXPECT_EQ(rules.badgeTone(true, QStringLiteral("7")), ControlRules::BadgeFailure);
    EXPECT_EQ(rules.badgeTone(false, QStringLiteral("7")), ControlRules::BadgeIdentified);
    EXPECT_EQ(rules.badgeTone(false, QString()), ControlRules::BadgeNeutral);
}

struct ReloadCase {
    FaceKey next;
    bool failed;
    bool sameRecord;
    bool reload;
};

TEST(FaceReloadTest, ReloadsForNewPhotoOrConnectionAndRetriesFailuresOnAFreshRecord)
{
    const QString url = QStringLiteral("http://127.0.0.1/LOCALS/pic/enrlFace/0/0000000001.jpg");
    const FaceKey loaded{url, 1, 3};
    // Each row differs from a photo already loaded in one part of the key or in the failure state.
    // A different URL, face count or service generation reloads, and a failed load is retried only
    // when the record is not the same one.
    const ReloadCase cases[] = {
        {loaded, false, true, false},
        {loaded, false, false, false}, // a reloaded list keeps a good photo
        {loaded, true, true, false},   // the same record does not retry a failure
        {loaded, true, false, true},   // a reloaded list gives a second chance
        {{url + QStringLiteral("@WEB1"), 1, 3}, false, true, true},
        {{url, 0, 3}, false, true, true},
        {{url, 1, 4}, false, true, true}, // another connection, another service
    };
    for (const ReloadCase& c : cases)
        EXPECT_EQ(faceReloadNeeded(loaded, c.next, c.failed, c.sameRecord), c.reload)
            << c.next.faceUrl.toStdString() << ' ' << c.next.numOfFace << ' '
            << c.next.serviceGeneration << ' ' << c.failed << c.sameRecord;
}

} // namespace
