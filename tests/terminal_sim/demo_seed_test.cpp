// The demo terminal's four weeks of history across a day on which the clock skips an hour: every
// time it lists must be a clock reading that happened there.
#include "tests/support/zone_scope.h"
#include "tools/terminal-sim/demo_seed.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

struct GapDay {
    const char* zone;
    QDate day; // the clock skips an hour on it
};

class DemoSeedGapTest : public testing::TestWithParam<GapDay> {};

bool realMoment(const std::string& text)
{
    return QDateTime::fromString(QString::fromStdString(text), Qt::ISODate).isValid();
}

TEST_P(DemoSeedGapTest, ListsOnlyRealClockReadings)
{
    const ZoneScope zone(GetParam().zone);
    // A week after the change, the person valid from a year ago until three years ahead, and a
    // visitor of this week around it.
    for (const QDate today : {GetParam().day.addDays(7), GetParam().day.addYears(1),
                              GetParam().day.addDays(2), GetParam().day.addYears(-3)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const Json seed = demoSeed(QDateTime(today, QTime(20, 0)));
        for (const Json& event : seed["events"]["list"])
            EXPECT_TRUE(realMoment(event["time"])) << event.dump();
        for (const Json& user : seed["people"]["users"]) {
            EXPECT_TRUE(realMoment(user["Valid"]["beginTime"])) << user.dump();
            EXPECT_TRUE(realMoment(user["Valid"]["endTime"])) << user.dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, DemoSeedGapTest,
                         testing::Values(GapDay{"Europe/Berlin", QDate(2026, 3, 29)},
                                         GapDay{"America/Santiago", QDate(2025, 9, 7)},
                                         GapDay{"Asia/Beirut", QDate(2025, 3, 30)},
                                         GapDay{"America/Havana", QDate(2025, 3, 9)},
                                         // Skips 10:00 to 11:00, when scans of the day begin.
                                         GapDay{"XST-1XDT,M3.5.0/10,M10.5.0/3",
                                                QDate(2026, 3, 29)}),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.zone);
                             for (QChar& c : name)
                                 if (!c.isLetterOrNumber())
                                     c = QLatin1Char('_');
                             return name.toStdString();
                         });

} // namespace
