/*
 * Checks that attendance entries added one record at a time produce the same JSON document and CSV
 * table as building both from the whole list at once.
 */
#include "app/backup/attendance_entries.h"
#include "app/export/attendance_exporter.h"
#include "app/export/attendance_tables.h"
#include "app/isapi/access_event.h"

#include <gtest/gtest.h>

namespace {

// The period written into the document; it must agree with the from and to strings of the expected
// JSON.
const QDate from(2025, 1, 1);
const QDate to(2025, 3, 20);

Json event(const char* text)
{
    return Json::parse(text);
}

// The entries are written a record at a time; what comes out must be what laying out the whole
// document and table at once gives.
struct EntriesCase {
    const char* name;
    std::vector<Json> events;
};

class AttendanceEntriesTest : public testing::TestWithParam<EntriesCase> {};

TEST_P(AttendanceEntriesTest, WritesWhatTheWholeDocumentWouldBe)
{
    AttendanceEntries entries;
    std::vector<AccessEvent> read;
    for (const Json& record : GetParam().events) {
        entries.add(record);
        // The same records parsed as access events give the expected CSV through the exporter.
        read.push_back(AccessEvent::fromJson(record));
    }
    EXPECT_EQ(entries.count(), int(GetParam().events.size()));
    const Json whole = {{"formatVersion", 1},
                        {"from", "2025-01-01"},
                        {"to", "2025-03-20"},
                        {"count", GetParam().events.size()},
                        {"events", GetParam().events}};

    const std::vector<ZipFile> files = entries.take(from, to);

    // Exactly two files come out, the JSON first and the CSV second.
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(files[0].first, QStringLiteral("attendance.json"));
    // The JSON must match byte for byte, indented by two spaces.
    EXPECT_EQ(files[0].second.toStdString(), whole.dump(2));
    EXPECT_EQ(files[1].first, QStringLiteral("attendance.csv"));
    EXPECT_EQ(files[1].second, AttendanceExporter::csvBytes(scansTable(read)));
}

// The cases run from no record to records with a comma, quotes and a newline in a name, an empty
// object, nested lists and non-ASCII text.
INSTANTIATE_TEST_SUITE_P(
    Events, AttendanceEntriesTest,
    testing::Values(
        EntriesCase{"None", {}},
        EntriesCase{"One", {event(R"({"major": 5, "minor": 75, "time": "2025-03-19T08:00:00+01:00",
                                      "employeeNoString": "7", "name": "Ana"})")}},
        EntriesCase{"Several",
                    {event(R"({"major": 5, "minor": 75, "time": "2025-03-19T08:00:00+01:00",
                               "employeeNoString": "7", "name": "Ana, \"the\" first\nline"})"),
                     event(R"({})"),
                     event(R"({"major": 5, "minor": 21, "time": "2025-03-19T09:00:00+01:00",
                               "list": [1, {"a": []}, {}], "name": "Łukasz \u00e9"})")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
