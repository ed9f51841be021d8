// Search pages are read by a streaming parser when the answer is clean and the tolerant way
// otherwise; whichever way a page goes, the records, the paging fields and the errors are the
// same.
#include "app/errors.h"
#include "app/isapi/access_event.h"
#include "app/isapi/person_record.h"
#include "app/isapi/search_page.h"

#include <gtest/gtest.h>

namespace {

// length counts the entries of the list, readable or not; total and responseStatus come from
// totalMatches and responseStatusStrg.
struct PageCase {
    const char* name;
    int status;
    QByteArray body;
    std::string error; // the DeviceException text, or empty when the page reads
    std::vector<std::string> employeeNos;
    qsizetype length = 0;
    std::optional<qint64> total;
    std::string responseStatus;
};

const QByteArray cleanPage = R"({"UserInfoSearch": {"searchID": "1", "responseStatusStrg": "MORE",
    "numOfMatches": 3, "totalMatches": 65, "UserInfo": [
      {"employeeNo": 17, "name": "Ana", "numOfFace": 1.0,
       "Valid": {"enable": true, "beginTime": "2024-01-01T00:00:00", "extra": {"deep": 1}}},
      5,
      {"employeeNo": "B\u00e9", "RightPlan": [{"doorNo": 1}]}]}})";

// The message every unreadable page gives.
const std::string unreadable = "The device sent an answer that could not be read.";

class SearchPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(SearchPageTest, ReadsTheSameWhicheverWayThePageGoes)
{
    const PageCase& c = GetParam();
    const HttpResponse response{c.status, {}, c.body};
    try {
        // Reads the records under UserInfoSearch.UserInfo, the list inside the root object.
        const auto page = readSearchPage<PersonReader>(response, "UserInfoSearch", "UserInfo");
        ASSERT_TRUE(c.error.empty()) << "read although it should fail with " << c.error;
        std::vector<std::string> read;
        for (const PersonRecord& person : page.records)
            read.push_back(person.employeeNo.toStdString());
        EXPECT_EQ(read, c.employeeNos);
        EXPECT_EQ(page.length, c.length);
        EXPECT_EQ(page.totalMatches, c.total);
        EXPECT_EQ(page.responseStatus.toStdString(), c.responseStatus);
    } catch (const DeviceException& e) {
        EXPECT_EQ(e.message().toStdString(), c.error);
    }
}

// Drops the closing brace, so the tail lands inside the outermost object.
QByteArray withTail(const char* tail)
{
    QByteArray body = cleanPage;
    body.chop(1);
    return body + tail;
}

// A failing status body is reported as "subStatusCode - statusString" whether HTTP says 200 or
// 400. A textual total gives none, while 65.0 reads as 65. An object in place of the list gives no
// records, and invalid UTF-8 still yields the record.
INSTANTIATE_TEST_SUITE_P(
    Answers, SearchPageTest,
    testing::Values(
        PageCase{"Clean", 200, cleanPage, {}, {"17", "Bé"}, 3, 65, "MORE"},
        // Read again the tolerant way once the status shows up after the entries: no entry twice.
        PageCase{"StatusAfterEntries", 200, withTail(R"(, "statusCode": 1})"), {},
                 {"17", "Bé"}, 3, 65, "MORE"},
        PageCase{"MalformedUtf8", 200,
                 R"({"UserInfoSearch": {"UserInfo": [{"employeeNo": "7", "name": "A)"
                 "\xff"
                 R"("}]}})",
                 {}, {"7"}, 1, std::nullopt, {}},
        PageCase{"TotalAsText", 200,
                 R"({"UserInfoSearch": {"totalMatches": "65", "UserInfo": []}})", {}, {}, 0,
                 std::nullopt, {}},
        PageCase{"FloatTotal", 200,
                 R"({"UserInfoSearch": {"totalMatches": 65.0, "UserInfo": {"employeeNo": 1}}})",
                 {}, {}, 0, 65, {}},
        PageCase{"TrailingText", 200, cleanPage + " <html>", unreadable},
        PageCase{"SecondDocument", 200, cleanPage + R"({"x": 1})", unreadable},
        PageCase{"Truncated", 200, cleanPage.left(120), unreadable},
        PageCase{"Html", 200, "<html><body>Busy</body></html>", unreadable},
        PageCase{"NoRoot", 200, R"({"UserInfo": [{"employeeNo": "1"}]})", unreadable},
        PageCase{"FailedStatusOnSuccess", 200,
                 R"({"statusCode": 4, "statusString": "Invalid Operation",
                     "subStatusCode": "notSupport"})",
                 "notSupport - Invalid Operation"},
        PageCase{"HttpError", 400,
                 R"({"statusCode": 6, "statusString": "Invalid Content",
                     "subStatusCode": "badJsonContent", "UserInfoSearch": {}})",
                 "badJsonContent - Invalid Content"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(SearchPageTest, StreamedFieldsMatchTheTreeRead)
{
    const auto page = readSearchPage<PersonReader>(HttpResponse{200, {}, cleanPage},
                                                   "UserInfoSearch", "UserInfo");
    // Two records, since the bare 5 yields none.
    ASSERT_EQ(page.records.size(), 2u);
    const PersonRecord& ana = page.records[0];
    EXPECT_EQ(ana.name, QStringLiteral("Ana"));
    EXPECT_EQ(ana.numOfFace, 1);
    EXPECT_EQ(ana.beginTime, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // No endTime in Valid leaves it empty.
    EXPECT_FALSE(ana.endTime);

    // Either order of the two person fields gives the text one; no time dates it at the epoch.
    const QByteArray events = R"({"AcsEvent": {"InfoList": [
        {"employeeNo": 5, "employeeNoString": "A5", "major": 5, "minor": 75},
        {"employeeNoString": "A6", "employeeNo": 6, "time": "2025-03-17T08:00:00+01:00"}]}})";
    // The same reader path with AccessEventReader, rooted at AcsEvent.InfoList.
    const auto read =
        readSearchPage<AccessEventReader>(HttpResponse{200, {}, events}, "AcsEvent", "InfoList");
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].employeeNo, QStringLiteral("A5"));
    EXPECT_EQ(read.records[0].minor, 75);
    EXPECT_EQ(read.records[0].time.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(read.records[1].employeeNo, QStringLiteral("A6"));
    EXPECT_EQ(read.records[1].time, QDateTime(QDate(2025, 3, 17), QTime(8, 0)));
}

} // namespace
