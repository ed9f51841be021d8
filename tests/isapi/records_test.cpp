/*
 * Tests how person records and access events are read from device JSON, and the values derived
 * from them. parseDeviceTime keeps the date and wall-clock time of a full timestamp and drops any
 * offset. PersonRecord::fromJson and AccessEvent::fromJson accept numbers where text is expected
 * and floats where integers are. Absent fields stay empty or take defaults. status(), method(),
 * isFailure() and label() are then computed from the parsed fields alone.
 */
#include "app/isapi/access_event.h"
#include "app/isapi/person_record.h"

#include <gtest/gtest.h>

namespace {

// Builds a QDateTime with no offset, the form parseDeviceTime returns for the wall-clock part.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// value is any Json, not only a string, so null and numbers can be fed in; expected is nullopt
// when nothing is read.
struct TimeCase {
    Json value;
    std::optional<QDateTime> expected;
};

class DeviceTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(DeviceTimeTest, ReadsTheWallClockPartOnly)
{
    EXPECT_EQ(parseDeviceTime(GetParam().value), GetParam().expected);
}

// "+03:00" and "Z" both give 08:15: the offset is dropped, not applied. No seconds, free text,
// null or a number give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Values, DeviceTimeTest,
    testing::Values(TimeCase{"2024-05-02T08:15:00+03:00", local(2024, 5, 2, 8, 15)},
                    TimeCase{"2024-05-02T08:15:00Z", local(2024, 5, 2, 8, 15)},
                    TimeCase{"2037-12-31T23:59:59", local(2037, 12, 31, 23, 59, 59)},
                    TimeCase{"2024-05-02T08:15", std::nullopt},
                    TimeCase{"not a time at all, really", std::nullopt},
                    TimeCase{Json(), std::nullopt}, TimeCase{Json(17), std::nullopt}));

TEST(PersonRecordTest, ReadsMixedFirmwareTypes)
{
    // employeeNo 17 reads as text "17", numOfFace 1.0 as 1, the string "true" is not a JSON true,
    // and Valid.enable false still leaves both times read.
    const Json entry = Json::parse(R"({"employeeNo": 17, "name": "Ana", "numOfFace": 1.0,
        "numOfFP": 2, "localUIRight": "true", "faceURL": "http://10.0.0.9/LOCALS/pic/x.jpg",
        "Valid": {"enable": false, "beginTime": "2024-01-01T00:00:00",
                  "endTime": "2030-12-31T23:59:59+01:00"}})");
    const PersonRecord person = PersonRecord::fromJson(entry);
    EXPECT_EQ(person.employeeNo, QStringLiteral("17"));
    // Absent userType and gender take the defaults "normal" and "unknown".
    EXPECT_EQ(person.userType, QStringLiteral("normal"));
    EXPECT_EQ(person.gender, QStringLiteral("unknown"));
    EXPECT_EQ(person.numOfFace, 1);
    EXPECT_EQ(person.numOfFP, 2);
    EXPECT_FALSE(person.localUIRight); // only a JSON true grants the right
    EXPECT_EQ(person.faceURL, QStringLiteral("http://10.0.0.9/LOCALS/pic/x.jpg"));
    EXPECT_EQ(person.beginTime, local(2024, 1, 1));
    EXPECT_EQ(person.endTime, local(2030, 12, 31, 23, 59, 59));

    // A Valid that is not an object leaves both times empty, and an absent faceURL stays empty.
    const PersonRecord bare = PersonRecord::fromJson(Json::parse(R"({"Valid": "x"})"));
    EXPECT_FALSE(bare.beginTime);
    EXPECT_FALSE(bare.faceURL);
}

TEST(PersonRecordTest, StatusFollowsTypeThenValidity)
{
    const QDateTime now = local(2025, 6, 1, 12);
    struct Case {
        QString userType;
        std::optional<QDateTime> begin, end;
        AccessStatus expected;
    };
    // blackList is blocked whatever its validity. Otherwise a begin of 1 July after noon 1 June
    // gives notYetValid, an end of 31 May gives expired, and no bounds give active.
    const Case cases[] = {
        {QStringLiteral("normal"), std::nullopt, std::nullopt, AccessStatus::active},
        {QStringLiteral("visitor"), local(2025, 1, 1), local(2025, 12, 31), AccessStatus::active},
        {QStringLiteral("normal"), local(2025, 7, 1), std::nullopt, AccessStatus::notYetValid},
        {QStringLiteral("normal"), std::nullopt, local(2025, 5, 31), AccessStatus::expired},
        {QStringLiteral("blackList"), local(2025, 1, 1), local(2025, 12, 31),
         AccessStatus::blocked},
        {QStringLiteral("blackList"), std::nullopt, local(2020, 1, 1), AccessStatus::blocked},
    };
    for (const Case& c : cases) {
        PersonRecord person;
        person.userType = c.userType;
        person.beginTime = c.begin;
        person.endTime = c.end;
        EXPECT_EQ(person.status(now), c.expected) << c.userType.toStdString();
    }
}

TEST(AccessEventTest, ClassifiesAndLabels)
{
    struct Case {
        int major, minor;
        AccessMethod method;
        bool failure;
        const char* label;
    };
    // Under major 5, each listed minor maps to a method and an outcome. An unlisted minor, or any
    // other major, gives method other, no failure, and the label "Event major/minor".
    const Case cases[] = {
        {5, 75, AccessMethod::face, false, "Face accepted"},
        {5, 76, AccessMethod::face, true, "Face rejected"},
        {5, 86, AccessMethod::face, true, "Face rejected"},
        {5, 1, AccessMethod::card, false, "Card accepted"},
        {5, 9, AccessMethod::card, true, "Card rejected"},
        {5, 38, AccessMethod::fingerprint, false, "Fingerprint accepted"},
        {5, 46, AccessMethod::fingerprint, true, "Fingerprint rejected"},
        {5, 21, AccessMethod::other, false, "Event 5/21"},
        {2, 1024, AccessMethod::other, false, "Event 2/1024"},
    };
    for (const Case& c : cases) {
        AccessEvent event;
        event.major = c.major;
        event.minor = c.minor;
        EXPECT_EQ(event.method(), c.method) << c.label;
        EXPECT_EQ(event.isFailure(), c.failure) << c.label;
        EXPECT_EQ(event.label(), QLatin1String(c.label));
    }
}

TEST(AccessEventTest, ReadsAnInfoListEntry)
{
    // minor 75.0 is read as the integer 75, and the +02:00 offset is dropped.
    const AccessEvent numeric =
        AccessEvent::fromJson(Json::parse(R"({"employeeNo": 17, "major": 5, "minor": 75.0,
                                              "time": "2025-03-17T08:05:15+02:00"})"));
    EXPECT_EQ(numeric.employeeNo, QStringLiteral("17"));
    EXPECT_EQ(numeric.minor, 75);
    EXPECT_EQ(numeric.time, local(2025, 3, 17, 8, 5, 15));

    // employeeNoString is taken over the numeric employeeNo. "1970" is not a full timestamp, so
    // time stays at epoch zero.
    const AccessEvent preferred = AccessEvent::fromJson(
        Json::parse(R"({"employeeNoString": "A-7", "employeeNo": 7, "time": "1970"})"));
    EXPECT_EQ(preferred.employeeNo, QStringLiteral("A-7"));
    EXPECT_EQ(preferred.time.toMSecsSinceEpoch(), 0); // undated events sort last
}

} // namespace
