/*
 * Checks exported workbooks with an outside reader. The embedded Python script loads each xlsx
 * with openpyxl and prints every sheet as JSON, and a small parser reads the CSV export of the
 * same tables, so the two formats can be compared cell by cell. sampleTables builds 40 scans and
 * shift days with quotes, commas, non-ASCII text and an overnight shift. Both tests skip when no
 * python3 with openpyxl is found.
 */
#include "app/export/attendance_exporter.h"
#include "app/export/attendance_tables.h"
#include "tests/support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::runTask;

namespace {

// Reads every sheet back with openpyxl: its title, the frozen pane, whether A1 is bold, and the
// cells as texts ("" for an empty cell). Any warning of the reader fails the read.
const char* kReader = R"(
import json, sys, warnings, openpyxl
warnings.simplefilter("error")
book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    rows = [["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]
    types = [[type(c.value).__name__ for c in row] for row in sheet.iter_rows()]
    out.append({"name": sheet.title, "frozen": sheet.freeze_panes, "bold": bool(sheet["A1"].font.b),
                "rows": rows, "types": types})
print(json.dumps(out))
)";

// Debian's interpreter carries python3-openpyxl; another python3 may come first on PATH.
QString pythonWithOpenpyxl()
{
    // /usr/bin/python3 is tried before whatever python3 PATH finds. Each probe gets 20 s and
    // counts only if it exits normally with code 0 after importing openpyxl. An empty result makes
    // the tests skip.
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

QJsonArray readBack(const QString& python, const QString& path)
{
    QProcess reader;
    // The script is passed with -c, and the workbook path becomes sys.argv[1].
    reader.start(python, {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    // A timeout records a failure, but the output read so far is still parsed. Output that is not
    // a JSON array yields an empty array, which the callers' size checks then reject.
    if (!reader.waitForFinished(60000))
        ADD_FAILURE() << "openpyxl did not finish";
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

// A small CSV reader for our own files: quoted cells, doubled quotes, CR LF line ends.
std::vector<QStringList> parseCsv(const QString& text)
{
    // quoted tracks whether the scan is inside quotes, where commas and CR LF count as plain text.
    // For example, "a,""b""",c followed by CR LF gives one row with the cells a,"b" and c.
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote character, and a single quote
            // closes the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('\n')) {
            row << cell;
            cell.clear();
            rows.push_back(row);
            row.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    // Text that does not end with CR LF leaves a half-built row, which fails here.
    EXPECT_TRUE(row.isEmpty() && cell.isEmpty()) << "the last line must end with CR LF";
    return rows;
}

std::vector<ExportTable> sampleTables()
{
    Shift night;
    night.id = QStringLiteral("n");
    night.name = QStringLiteral("Night <22-06> & co");
    // 1320 and 360 are minutes from midnight, 22:00 to 06:00, so the shift runs past midnight and
    // every last scan falls on the next day.
    night.start = 1320;
    night.end = 360;
    night.early = 10;
    std::vector<ShiftDay> days;
    std::vector<AccessEvent> events;
    // 40 entries over 20 dates. Every third name holds a quote and a comma, every seventh event
    // has an empty employee ID, and every fifth uses the other result code.
    for (int i = 0; i < 40; ++i) {
        const QDate date = QDate(2025, 3, 1).addDays(i % 20);
        const QString emp = QString::number(100 + i);
        const QString name =
            i % 3 == 0 ? QStringLiteral("Zoë \"Zed\", Jr.") : QStringLiteral("Ann Ünal");
        const QDateTime in(date, QTime(21, 40 + i % 20, i % 60));
        const QDateTime out(date.addDays(1), QTime(5 + i % 3, 7 * (i % 8), 0));
        days.push_back({date, emp, name, night, in, out, 2 + i % 4});
        events.push_back({i % 7 == 0 ? QString() : emp, name, in, 5, i % 5 == 0 ? 76 : 75});
    }
    return {scansTable(events), shiftSummaryTable(days)};
}

} // namespace

TEST(XlsxReadBack, ASpreadsheetReaderSeesTheSameCellsAsTheCsv)
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl is not installed (apt-get install python3-openpyxl)";
    QTemporaryDir dir;
    const auto tables = sampleTables();
    const QString base = exportBaseName(QString(), QDate(2025, 3, 1), QDate(2025, 3, 20));
    // The CSV files come back in table order, Scans then Summary, which the loop pairs with sheets
    // 0 and 1.
    const QStringList csvFiles =
        runTask(AttendanceExporter::write(base, ExportFormat::csv, tables, dir.path()));
    const QStringList xlsxFiles =
        runTask(AttendanceExporter::write(base, ExportFormat::excel, tables, dir.path()));
    ASSERT_EQ(csvFiles.size(), 2);
    ASSERT_EQ(xlsxFiles.size(), 1);

    const QJsonArray sheets = readBack(python, xlsxFiles.front());
    ASSERT_EQ(sheets.size(), 2);

    for (int n = 0; n < 2; ++n) {
        QFile file(csvFiles[n]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The 3-byte mark is checked and then cut off before parsing. Equal counts of LF and CR LF
        // mean no line ends in a bare LF.
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "byte-order mark";
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends in CR LF";
        const std::vector<QStringList> csvRows = parseCsv(QString::fromUtf8(bytes.mid(3)));

        const QJsonObject sheet = sheets[n].toObject();
        EXPECT_EQ(sheet[QStringLiteral("name")].toString(), tables[n].name);
        EXPECT_EQ(sheet[QStringLiteral("frozen")].toString(), QStringLiteral("A2"));
        EXPECT_TRUE(sheet[QStringLiteral("bold")].toBool());
        const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
        // openpyxl returns the header row too, and empty cells come back as empty strings. So each
        // sheet must have exactly as many rows as the CSV, header included, with the same texts.
        ASSERT_EQ(size_t(rows.size()), csvRows.size()) << tables[n].name.toStdString();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QStringList cells;
            for (const QJsonValue& v : rows[r].toArray())
                cells << v.toString();
            EXPECT_EQ(cells, csvRows[size_t(r)]) << tables[n].name.toStdString() << " row " << r;
        }
        const QJsonArray types = sheet[QStringLiteral("types")].toArray();
        // types[1] is the first data row. Each numeric column must hold an integer there, not a
        // text that looks like one.
        for (int column : tables[n].numericColumns) {
            EXPECT_EQ(types[1].toArray()[column].toString(), QStringLiteral("int"))
                << "column " << column;
        }
    }
}

TEST(XlsxReadBack, CharactersXmlCannotCarryAreReadAsReplacementCharacters)
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl is not installed (apt-get install python3-openpyxl)";
    // Three characters XML cannot carry: a C0 control, U+FFFE and an unpaired high surrogate. They
    // appear in the sheet name, a header and a cell, and each should come back as U+FFFD.
    const QString bad = QStringLiteral("\x01") + QChar(char16_t(0xFFFE)) + QChar(char16_t(0xD800));
    ExportTable table{QStringLiteral("Scans") + bad, {QStringLiteral("Name") + bad, QStringLiteral("Next")},
                      {{QStringLiteral("Ann") + bad, QStringLiteral("after")}}, {}};
    QTemporaryDir dir;
    const QStringList files = runTask(
        AttendanceExporter::write(QStringLiteral("odd"), ExportFormat::excel, {table}, dir.path()));
    ASSERT_EQ(files.size(), 1);
    const QJsonArray sheets = readBack(python, files.front());
    ASSERT_EQ(sheets.size(), 1);
    const QString replaced(3, QChar(char16_t(0xFFFD)));
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Scans") + replaced);
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("Name") + replaced);
    EXPECT_EQ(rows[1].toArray()[0].toString(), QStringLiteral("Ann") + replaced);
    EXPECT_EQ(rows[1].toArray()[1].toString(), QStringLiteral("after")); // the rest is kept
}
