/*
 * Tests the attendance export dialog model over one scan by employee 1 on 2025-03-04. It covers
 * file names built from the date range and name suffix, which tables each content choice yields,
 * writing CSV files into a temporary Downloads folder, and the error text when that folder cannot
 * be written. The fixture installs test AppServices at a fixed time and points the save locations
 * at temporary directories. shown() reads back which paths the recording file manager was asked to
 * show.
 */
#include "app/platform/app_services.h"
#include "app/screens/export/attendance_export_dialog.h"
#include "tests/shifts/shift_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shift_fixtures;
using testing_support::runTask;

namespace {

// The dialog over a scratch Downloads folder and a file manager that only records.
class ExportDialogTest : public ::testing::Test {
protected:
    ExportDialogTest()
    {
        // Must come before saveInto, which replaces locations on the instance installed here.
        AppServices::installForTests(at("2025-03-20 12:00:00"));
        saveInto(downloads.path());
        // The fields are the scans, a second list left empty here, the first and last day, and a
        // name suffix.
        dialog.setSource({{scan("1", "2025-03-04 09:00:00", true, "Dan, Jr.")},
                          {},
                          day("2025-03-04"),
                          day("2025-03-04"),
                          {}});
    }

    void saveInto(const QString& folder)
    {
        AppServices::instance().locations =
            std::make_shared<FixedLocations>(folder, scratch.path());
    }

    const QStringList& shown() const
    {
        // Relies on installForTests having installed a RecordingFileManager; the static_cast does
        // not check.
        return static_cast<const RecordingFileManager&>(*AppServices::instance().fileManager)
            .shown();
    }

    QTemporaryDir downloads;
    QTemporaryDir scratch;
    AttendanceExportDialogModel dialog;
};

TEST_F(ExportDialogTest, FileNamesForOneAndSeveralDays)
{
    EXPECT_EQ(dialog.baseName(), QStringLiteral("attendance_2025-03-04"));
    // The "_Dan" suffix follows "attendance", and a range of several days is joined with "_to_".
    dialog.setSource({{}, {}, day("2025-03-01"), day("2025-03-31"), QStringLiteral("_Dan")});
    EXPECT_EQ(dialog.baseName(), QStringLiteral("attendance_Dan_2025-03-01_to_2025-03-31"));
    EXPECT_EQ(dialog.countsText(), QStringLiteral("0 scans · 0 daily records"));
}

TEST_F(ExportDialogTest, ContentChoosesTheTables)
{
    const struct {
        int content;
        QStringList names;
    } cases[] = {{0, {QStringLiteral("Scans")}},
                 {1, {QStringLiteral("Summary")}},
                 {2, {QStringLiteral("Scans"), QStringLiteral("Summary")}}};
    for (const auto& c : cases) {
        // Content 0 gives the scans table, 1 the summary, and 2 both, as the cases expect.
        dialog.setContent(c.content);
        QStringList names;
        for (const ExportTable& t : dialog.tables())
            names << t.name;
        EXPECT_EQ(names, c.names) << c.content;
    }
}

TEST_F(ExportDialogTest, BothAsCsvWritesTwoFilesAndShowsTheFirst)
{
    // Format 1 with the default content writes one CSV file per table.
    dialog.setFormat(1);
    runTask(dialog.save());
    const QString first = downloads.filePath(QStringLiteral("attendance_2025-03-04_Scans.csv"));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(
        downloads.filePath(QStringLiteral("attendance_2025-03-04_Summary.csv"))));
    EXPECT_EQ(dialog.savedText(), QStringLiteral("Saved to ") + first);
    EXPECT_EQ(shown(), QStringList{first});
    EXPECT_FALSE(dialog.saving());
    EXPECT_TRUE(dialog.errorText().isEmpty());

    // Saving again writes the files anew over the old ones.
    QFile::remove(first);
    runTask(dialog.save());
    EXPECT_TRUE(QFileInfo::exists(first));
    // Each save shows its first file again, so the recorded list grows to two entries.
    EXPECT_EQ(shown().size(), 2);
}

TEST_F(ExportDialogTest, AFailedSaveSaysWhyAndShowsNothing)
{
    // A file where the Downloads folder should be: nothing can be written into it.
    const QString blocked = scratch.filePath(QStringLiteral("not-a-folder"));
    // A plain file at the folder's path, so nothing can be written under it.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    saveInto(blocked);
    runTask(dialog.save());
    EXPECT_TRUE(dialog.errorText().startsWith(QStringLiteral("Could not save the file: ")))
        << dialog.errorText().toStdString();
    // No saved state and no file shown after the failure.
    EXPECT_FALSE(dialog.saved());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(dialog.saving());
}

} // namespace
