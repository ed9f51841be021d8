/*
 * Unit tests for the attendance export code. They cover CSV text and bytes, the pieces of the xlsx
 * writer (column letters, sheet names, XML escaping), the layout of the zipped workbook, writing
 * files to a folder, and the tables built from shift days and scans. Helpers build a table with a
 * fixed name, turn C strings into a QStringList, and pull one worksheet's XML out of a workbook
 * through zipEntries. Writes go through runTask, which the tests use to obtain the list of paths
 * from AttendanceExporter::write or the exception it raised.
 */
#include "app/export/attendance_exporter.h"
#include "app/export/attendance_tables.h"
#include "app/export/xlsx_writer.h"
#include "tests/export/zip_entries.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::runTask;

namespace {

// Every table gets the name T. numeric holds the 0-based indices of the columns whose cells are
// meant to be written as numbers.
ExportTable table(QStringList headers, std::vector<QStringList> rows, QSet<int> numeric = {})
{
    return ExportTable{QStringLiteral("T"), std::move(headers), std::move(rows),
                       std::move(numeric)};
}

QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Sheets are numbered from 1 in the package. An empty string comes back when the entry is absent,
// so the find checks that follow then fail.
std::string sheetOf(const QByteArray& xlsx, int n)
{
    const std::string name = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
    for (const auto& [entry, text] : zipEntries(xlsx)) {
        if (entry == name)
            return text;
    }
    return {};
}

} // namespace

TEST(Csv, QuotesOnlyWhatNeedsItAndEndsEveryLineWithCrLf)
{
    const struct {
        const char* cell;
        const char* written;
    } cases[] = {
        {"plain text", "plain text"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"", ""},
        {"Zoë; ß", "Zoë; ß"},
        // A text a spreadsheet would run as a formula is defused; numbers stay numbers.
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+1 555", "'+1 555"},
        {"-12", "-12"},
        {"a=b", "a=b"},
    };
    // Each case is a one-cell table under header h, and the result must be the header line and the
    // cell line, each closed by CR LF. Defusing comes before quoting: the = case first gains its
    // apostrophe and is then quoted because it holds quotes. The -12 and a=b cases stay as they
    // are.
    for (const auto& c : cases) {
        const ExportTable t = table({QStringLiteral("h")}, {{QString::fromUtf8(c.cell)}});
        EXPECT_EQ(AttendanceExporter::csv(t).toStdString(),
                  std::string("h\r\n") + c.written + "\r\n")
            << c.cell;
    }
    // An empty table still writes its header line. csvBytes puts the UTF-8 byte-order mark before
    // the same text csv() returns, and a header holding a comma is quoted like any cell.
    const ExportTable empty = table({QStringLiteral("A"), QStringLiteral("B,C")}, {});
    EXPECT_EQ(AttendanceExporter::csvBytes(empty), QByteArray("\xEF\xBB\xBF"
                                                              "A,\"B,C\"\r\n"));
}

TEST(Xlsx, ColumnLettersSheetNamesAndEscaping)
{
    // Indices are 0-based and letters run without a zero digit. The 26 single letters end at index
    // 25, the next 26×26 = 676 two-letter names cover 26 to 701, so 702 is the first three-letter
    // name, AAA.
    const std::pair<int, const char*> letters[] = {{0, "A"},   {25, "Z"},   {26, "AA"},
                                                   {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [index, text] : letters)
        EXPECT_EQ(xlsx::columnLetters(index), text) << index;

    // The expectation has '/' turned into a space and the trailing ':' gone. A name with nothing
    // left falls back to Sheet plus index + 1 (index 2 gives Sheet3), and 40 characters are cut to
    // 31.
    EXPECT_EQ(xlsx::sheetName(QStringLiteral("Q1/Q2:"), 0), QStringLiteral("Q1 Q2"));
    EXPECT_EQ(xlsx::sheetName(QStringLiteral("\\/?*[]:"), 0), QStringLiteral("Sheet1"));
    EXPECT_EQ(xlsx::sheetName(QString(), 2), QStringLiteral("Sheet3"));
    EXPECT_EQ(xlsx::sheetName(QString(40, QLatin1Char('x')), 0), QString(31, QLatin1Char('x')));

    std::string out;
    // Tab and LF are kept as they are, but CR must become a character reference, since XML parsers
    // turn a literal CR into LF when reading.
    xlsx::appendEscaped(out, QStringLiteral("a&b<c>\"d\tf\ng\rh"));
    EXPECT_EQ(out, "a&amp;b&lt;c&gt;&quot;d\tf\ng&#13;h");
}

TEST(Xlsx, CharactersXmlCannotCarryBecomeReplacementCharacters)
{
    // Several characters become U+FFFD: C0 controls other than tab, LF and CR, the non-characters
    // U+FFFE and U+FFFF, and any UTF-16 surrogate without its partner. A complete surrogate pair
    // is written as one four-byte UTF-8 character, here U+1F600.
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    const struct {
        QString text;
        std::string xml;
    } cases[] = {
        {QStringLiteral("a\x01" "b\x0b\x0c\x1f"), "a\uFFFDb\uFFFD\uFFFD\uFFFD"},
        {QString(QChar(char16_t(0xFFFE))) + QChar(char16_t(0xFFFF)), "\uFFFD\uFFFD"},
        {QStringLiteral("x") + high + QStringLiteral("y"), "x\uFFFDy"}, // high half alone
        {QStringLiteral("x") + low, "x\uFFFD"},                         // low half alone
        {QString(high) + low + QStringLiteral("\u00FC\u20AC"), "\U0001F600\u00FC\u20AC"},
        {QString::fromUcs4(U"\U0001FFFE"), "\U0001FFFE"}, // allowed beyond the first plane
    };
    for (const auto& c : cases) {
        std::string out;
        xlsx::appendEscaped(out, c.text);
        EXPECT_EQ(out, c.xml) << c.xml;
    }
}

TEST(Xlsx, PackageHoldsThePartsInOrderWithTypedCells)
{
    // Columns 1 and 2 are numeric. The 3 in B2 becomes a plain value, the - in B3 stays text
    // because it is not a number, and the -12 in C4 becomes a number. The empty third header still
    // gets a cell with header style s=1, while the empty data text in C2 writes none.
    ExportTable summary = table({QStringLiteral("Name"), QStringLiteral("Scans"), QString()},
                                {{QStringLiteral("Ann & Bo"), QStringLiteral("3"), QString()},
                                 {QStringLiteral("Cy"), QStringLiteral("-"), QStringLiteral("x")},
                                 {QString(), QString(), QStringLiteral("-12")}},
                                {1, 2});
    summary.name = QStringLiteral("Sum<mary>");
    // The first table, which has only a header, becomes sheet1, and the summary becomes sheet2.
    const QByteArray bytes = AttendanceExporter::xlsx({table({QStringLiteral("h")}, {}), summary});
    std::vector<std::string> names;
    for (const auto& [name, text] : zipEntries(bytes)) {
        names.push_back(name);
        // Each part must begin with the standalone UTF-8 XML declaration, directly followed by its
        // root element, and must hold no newline at all.
        EXPECT_EQ(text.rfind(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><)", 0), 0u)
            << name;
        EXPECT_EQ(text.find('\n'), std::string::npos) << name;
    }
    // The entries must come in this order. Later lines rely on it by taking index 2 as the
    // workbook and index 3 as its relationships.
    EXPECT_EQ(names,
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                        "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                        "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}));
    const std::string sheet = sheetOf(bytes, 2);
    EXPECT_NE(sheet.find(R"(<c r="C1" s="1" t="inlineStr"><is><t></t></is></c>)"),
              std::string::npos);
    EXPECT_NE(sheet.find(R"(<c r="A2" t="inlineStr"><is><t>Ann &amp; Bo</t></is></c>)"),
              std::string::npos);
    EXPECT_NE(sheet.find(R"(<c r="B2"><v>3</v></c>)"), std::string::npos);
    EXPECT_NE(sheet.find(R"(<c r="B3" t="inlineStr"><is><t>-</t></is></c>)"), std::string::npos);
    EXPECT_NE(sheet.find(R"(<row r="4"><c r="C4"><v>-12</v></c></row>)"), std::string::npos);
    EXPECT_EQ(sheet.find(R"(r="C2")"), std::string::npos); // an empty text writes no cell
    // The header row is frozen: the pane splits below row 1, with A2 as the top left cell of the
    // scrolling part.
    EXPECT_NE(
        sheet.find(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"),
        std::string::npos);
    EXPECT_NE(sheetOf(bytes, 1).find(R"(<sheetData><row r="1">)"), std::string::npos);
    const std::string workbook = zipEntries(bytes)[2].second;
    EXPECT_NE(workbook.find(R"(<sheet name="Sum&lt;mary&gt;" sheetId="2" r:id="rId2"/>)"),
              std::string::npos);
    // With the two sheets taking rId1 and rId2, the styles part is expected as rId3.
    const std::string rels = zipEntries(bytes)[3].second;
    EXPECT_NE(
        rels.find(
            R"(Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles")"),
        std::string::npos);
}

TEST(Xlsx, RepeatedSheetNamesAreMadeDistinct)
{
    ExportTable a = table({QStringLiteral("h")}, {});
    a.name = QStringLiteral("Q1/Q2");
    ExportTable b = a;
    b.name = QStringLiteral("q1:Q2");
    ExportTable c = a;
    c.name = QString(40, QLatin1Char('x'));
    ExportTable d = c;
    // q1:Q2 cleans to q1 Q2, which matches Q1 Q2 when case is ignored and so gets the suffix (2).
    // The copy of the 40-x name also clashes, and the 31-character limit leaves room for 27 x's
    // before the 4-character suffix.
    const std::string workbook = zipEntries(AttendanceExporter::xlsx({a, b, c, d}))[2].second;
    const std::string names[] = {"Q1 Q2", "q1 Q2 (2)", std::string(31, 'x'),
                                 std::string(27, 'x') + " (2)"};
    for (const std::string& name : names)
        EXPECT_NE(workbook.find("name=\"" + name + "\""), std::string::npos) << name;
}

TEST(Xlsx, TheTwentySeventhColumnIsAA)
{
    QStringList headers;
    for (int i = 0; i < 27; ++i)
        headers << QString::number(i);
    const std::string sheet = sheetOf(AttendanceExporter::xlsx({table(headers, {})}), 1);
    // With 27 headers, the last one sits at index 26, cell AA1, in the bold header style. The col
    // element counts from 1, so that same column is min and max 27, with width 20.
    EXPECT_NE(sheet.find(R"(<c r="AA1" s="1")"), std::string::npos);
    EXPECT_NE(sheet.find(R"(<col min="27" max="27" width="20" customWidth="1"/>)"),
              std::string::npos);
}

TEST(ExportWrite, WritesOneWorkbookOrOneCsvPerTable)
{
    QTemporaryDir dir;
    ExportTable scans = table({QStringLiteral("a")}, {{QStringLiteral("1")}});
    scans.name = QStringLiteral("Scans");
    ExportTable summary = scans;
    summary.name = QStringLiteral("Summary");
    const QString base = QStringLiteral("attendance_2025-03-04");

    // Two tables in CSV give one file each, named base_TableName.csv, in table order. A single
    // table takes the base name alone.
    const QStringList both =
        runTask(AttendanceExporter::write(base, ExportFormat::csv, {scans, summary}, dir.path()));
    EXPECT_EQ(both, (QStringList{dir.filePath(base + QStringLiteral("_Scans.csv")),
                                 dir.filePath(base + QStringLiteral("_Summary.csv"))}));
    const QStringList one =
        runTask(AttendanceExporter::write(base, ExportFormat::csv, {scans}, dir.path()));
    EXPECT_EQ(one, QStringList{dir.filePath(base + QStringLiteral(".csv"))});
    QFile csv(one.front());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file on disk holds exactly what csvBytes returns, byte-order mark included.
    EXPECT_EQ(csv.readAll(), AttendanceExporter::csvBytes(scans));

    const QStringList workbook =
        runTask(AttendanceExporter::write(base, ExportFormat::excel, {scans, summary}, dir.path()));
    ASSERT_EQ(workbook.size(), 1);
    QFile xlsx(workbook.front());
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // Seven zip entries: the five package parts plus one worksheet per table.
    EXPECT_EQ(zipEntries(xlsx.readAll()).size(), 7u);
    // Nothing but the finished files is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(ExportWrite, NamesFromOutsideCannotLeaveTheFolder)
{
    QTemporaryDir dir;
    const QStringList paths = runTask(
        AttendanceExporter::write(QStringLiteral("attendance_../../x:y"), ExportFormat::excel,
                                  {table({QStringLiteral("a")}, {})}, dir.path()));
    ASSERT_EQ(paths.size(), 1);
    // Each '/' and ':' in the base name becomes '_', so the ../ parts cannot climb out, and the
    // file stays directly in the target folder.
    EXPECT_EQ(QFileInfo(paths.front()).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(QFileInfo(paths.front()).fileName(), QStringLiteral("attendance_.._.._x_y.xlsx"));
}

TEST(ExportWrite, AFolderThatCannotBeWrittenIsReported)
{
    // A regular file sits where a directory is needed, so file/sub cannot be created, and write
    // must fail with an exception that runTask passes on.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(runTask(AttendanceExporter::write(QStringLiteral("a"), ExportFormat::csv,
                                                   {table({QStringLiteral("a")}, {})},
                                                   dir.filePath(QStringLiteral("file/sub")))),
                 std::exception);
}

TEST(ExportTables, ScansSummaryAndBaseName)
{
    Shift shift;
    shift.id = QStringLiteral("s");
    shift.name = QStringLiteral("Day");
    // Times are minutes from midnight: 540 is 09:00 and 1020 is 17:00.
    shift.start = 540;
    shift.end = 1020;
    shift.early = 10;
    const QDateTime first = QDateTime(QDate(2025, 3, 17), QTime(9, 20, 5));
    const ShiftDay late{QDate(2025, 3, 17),
                        QStringLiteral("7"),
                        QStringLiteral("Ann"),
                        shift,
                        first,
                        QDateTime(QDate(2025, 3, 17), QTime(17, 30)),
                        3};
    // A first scan at 09:20:05 against the 09:00 start gives 20 whole minutes and the status Late.
    // The last scan at 17:30 gives 30 against the 17:00 end. Column 5 (the scan count) and columns
    // 8 to 10 are the numeric ones.
    const ExportTable summary = shiftSummaryTable({late});
    EXPECT_EQ(summary.name, QStringLiteral("Summary"));
    EXPECT_EQ(summary.numericColumns, (QSet<int>{5, 8, 9, 10}));
    EXPECT_EQ(summary.rows.at(0), texts({"2025-03-17", "7", "Ann", "09:20:05", "17:30:00", "3",
                                         "Late", "Day", "20", "0", "30"}));
    ShiftDay onTime = late;
    onTime.firstScan = QDateTime(QDate(2025, 3, 17), QTime(8, 50));
    onTime.lastScan = QDateTime(QDate(2025, 3, 17), QTime(16, 0));
    // Arriving at 08:50 and leaving at 16:00 still reads On time, with 60 in the middle minute
    // column: 17:00 minus 16:00.
    EXPECT_EQ(shiftSummaryTable({onTime}).rows.at(0).mid(6),
              texts({"On time", "Day", "0", "60", "0"}));

    // An empty employee ID stays an empty cell. The expected row fixes the words that method code
    // 5 and result code 76 print as.
    const AccessEvent rejected{QString(), QStringLiteral("X"), first, 5, 76};
    const ExportTable scans = scansTable({rejected});
    EXPECT_EQ(scans.headers, texts({"Date", "Time", "Employee ID", "Name", "Method", "Result"}));
    EXPECT_EQ(scans.rows.at(0), texts({"2025-03-17", "09:20:05", "", "X", "Face", "Rejected"}));

    // A range prints both dates joined by _to_, and a single day prints one date. The leading _ of
    // the name part is not doubled.
    EXPECT_EQ(exportBaseName(QString(), QDate(2025, 3, 1), QDate(2025, 3, 31)),
              QStringLiteral("attendance_2025-03-01_to_2025-03-31"));
    EXPECT_EQ(exportBaseName(QStringLiteral("_Ann"), QDate(2025, 3, 4), QDate(2025, 3, 4)),
              QStringLiteral("attendance_Ann_2025-03-04"));
}
