// Days on which the clock skips an hour, in zones where it skips midnight itself and in zones
// where it skips 02:00. Every local time the program makes on such a day must be a real moment:
// Qt gives an invalid one for a skipped clock reading, which sorts before every real time and
// prints as an empty text.
#include "app/isapi/person_record.h"
#include "app/local_time.h"
#include "tests/isapi/terminal_fixture.h"
#include "tests/support/zone_scope.h"

#include <gtest/gtest.h>

using testing_support::runTask;

namespace {

struct ClockChange {
    const char* zone;
    QDate day;
    QTime gapStart; // the first skipped clock reading
    QTime gapEnd;   // the first reading after the gap
    const char* offsetBefore;
};

const ClockChange kChanges[] = {
    {"America/Santiago", QDate(2025, 9, 7), QTime(0, 0), QTime(1, 0), "-04:00"},
    {"Asia/Beirut", QDate(2025, 3, 30), QTime(0, 0), QTime(1, 0), "+02:00"},
    {"America/Havana", QDate(2025, 3, 9), QTime(0, 0), QTime(1, 0), "-05:00"},
    {"America/Asuncion", QDate(2023, 10, 1), QTime(0, 0), QTime(1, 0), "-04:00"},
    {"America/New_York", QDate(2025, 3, 9), QTime(2, 0), QTime(3, 0), "-05:00"},
    {"Europe/Berlin", QDate(2026, 3, 29), QTime(2, 0), QTime(3, 0), "+01:00"},
};

QString wall(QDate day, QTime time)
{
    return day.toString(Qt::ISODate) + QLatin1Char('T') + time.toString(Qt::ISODate);
}

} // namespace

TEST(ClockChange, ScansInsideTheGapAreRealMoments)
{
    for (const ClockChange& c : kChanges) {
        SCOPED_TRACE(c.zone);
        const ZoneScope zone(c.zone);
        const QTime inGap = c.gapStart.addSecs(30 * 60);
        ASSERT_FALSE(QDateTime(c.day, inGap).isValid()) << "the zone data has no gap there";

        // Without an offset: the first moment after the gap.
        const auto plain = parseDeviceTime(wall(c.day, inGap));
        ASSERT_TRUE(plain && plain->isValid());
        EXPECT_EQ(*plain, QDateTime(c.day, c.gapEnd));
        // With the offset the terminal's clock still had: that moment, after the change.
        const auto stamped =
            parseDeviceTime(wall(c.day, inGap) + QString::fromLatin1(c.offsetBefore));
        ASSERT_TRUE(stamped && stamped->isValid());
        EXPECT_EQ(*stamped, QDateTime(c.day, c.gapEnd.addSecs(30 * 60)));
        // Readings outside the gap keep their wall-clock part, whatever the offset.
        EXPECT_EQ(parseDeviceTime(wall(c.day, QTime(12, 0)) + QStringLiteral("+09:00")),
                  QDateTime(c.day, QTime(12, 0)));
    }
}

TEST(ClockChange, TimesSentToTerminalsAreNeverEmpty)
{
    for (const ClockChange& c : kChanges) {
        SCOPED_TRACE(c.zone);
        const ZoneScope zone(c.zone);
        const bool midnightSkipped = c.gapStart == QTime(0, 0);
        EXPECT_EQ(deviceTimeText(c.day.startOfDay()),
                  wall(c.day, midnightSkipped ? c.gapEnd : QTime(0, 0)));
        // A date and a clock reading put together by a caller: the first moment after the gap.
        EXPECT_EQ(deviceTimeText(QDateTime(c.day, c.gapStart)), wall(c.day, c.gapEnd));
        EXPECT_EQ(localDateTime(c.day, c.gapStart.addSecs(59 * 60 + 59)),
                  QDateTime(c.day, c.gapEnd));
        EXPECT_EQ(localDateTime(c.day, QTime(12, 0)), QDateTime(c.day, QTime(12, 0)));
    }
}

class ClockChangeRequests : public TerminalTest {};

// A day whose midnight is skipped, asked of a terminal: its events and a person valid from it.
TEST_F(ClockChangeRequests, RangesStartAtTheDaysFirstMoment)
{
    const ZoneScope zone("America/Santiago");
    startTerminal();
    auto service = serviceFor(terminal());
    const QDate day(2025, 9, 7);
    runTask(service->fetchEvents(day, day));
    PersonDraft person;
    person.employeeNo = QStringLiteral("7");
    person.name = QStringLiteral("Ana");
    person.beginTime = QDateTime(day, QTime(0, 0)); // as a date picker would make it
    person.endTime = QDateTime(day.addDays(30), QTime(23, 59, 59));
    runTask(service->addUser(person));

    std::vector<Json> conditions;
    for (const RecordedRequest& request : terminal().requests()) {
        if (request.method == "POST" && !request.body.isEmpty())
            conditions.push_back(Json::parse(request.body.toStdString()));
    }
    bool sawEvents = false;
    bool sawUser = false;
    for (const Json& body : conditions) {
        if (body.contains("AcsEventCond")) {
            sawEvents = true;
            const std::string start = body["AcsEventCond"]["startTime"];
            const std::string end = body["AcsEventCond"]["endTime"];
            EXPECT_EQ(start.substr(0, 19), "2025-09-07T01:00:00") << start;
            EXPECT_EQ(end.substr(0, 19), "2025-09-07T23:59:59") << end;
        }
        if (body.contains("UserInfo")) {
            sawUser = true;
            EXPECT_EQ(body["UserInfo"]["Valid"]["beginTime"], "2025-09-07T01:00:00");
        }
    }
    EXPECT_TRUE(sawEvents);
    EXPECT_TRUE(sawUser);
}
