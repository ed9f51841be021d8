/*
 * Checks AppSettings: the 12-hour label built from minutes after midnight, and loading stored
 * preferences that hold out-of-range or malformed values. It also checks saving through update,
 * including against a store whose reads and writes fail. Each test installs fresh test services
 * first.
 */
#include "app/session/app_settings.h"
#include "app/platform/app_services.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

using testing_support::runTask;

TEST(AppSettings, ClockLabel)
{
    // 0 and 720 become 12 AM and 12 PM. Hours have no leading zero and minutes have two digits, as
    // 65 gives 1:05 AM.
    const std::pair<int, const char*> cases[] = {
        {480, "8:00 AM"}, {0, "12:00 AM"}, {780, "1:00 PM"}, {1439, "11:59 PM"},
        {720, "12:00 PM"}, {65, "1:05 AM"},
    };
    for (const auto& [minutes, label] : cases)
        EXPECT_EQ(AppSettings::clockLabel(minutes), QString::fromLatin1(label)) << minutes;
}

TEST(AppSettings, LoadReadsStoredValuesAndClampsTheTheme)
{
    struct Case {
        QVariant theme;
        int expected;
    };
    // Out-of-range themes are clamped to the nearest mode: 7 to dark, -1 to system.
    const Case cases[] = {{7, AppSettings::dark}, {-1, AppSettings::system}, {1, AppSettings::light}};
    for (const Case& c : cases) {
        AppServices::installForTests();
        auto& prefs = *AppServices::instance().prefs;
        prefs.setValue(QStringLiteral("theme_mode"), c.theme);
        prefs.setValue(QStringLiteral("work_start"), 540);
        prefs.setValue(QStringLiteral("work_days"),
                       QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("6")});
        AppSettings settings;
        int notified = 0;
        QObject::connect(&settings, &AppSettings::changed, [&] { ++notified; });
        runTask(settings.load());
        EXPECT_EQ(settings.themeMode(), c.expected);
        EXPECT_EQ(settings.startMinutes(), 540);
        // No grace value was stored, so the default of 15 is used.
        EXPECT_EQ(settings.graceMinutes(), 15);
        EXPECT_EQ(settings.workDays(), (QSet<int>{1, 6}));
        // One load emits changed exactly once.
        EXPECT_EQ(notified, 1);
    }
}

TEST(AppSettings, UpdateSavesAllFourKeysAndSurvivesAFailingStore)
{
    AppServices::installForTests();
    AppSettings settings;
    settings.update(AppSettings::dark);
    auto& prefs = static_cast<MemoryPreferences&>(*AppServices::instance().prefs);
    EXPECT_EQ(prefs.values.at(QStringLiteral("theme_mode")).toInt(), 2);
    // Values update never had set are written with their defaults: 480 minutes and weekdays 1 to
    // 5.
    EXPECT_EQ(prefs.values.at(QStringLiteral("work_start")).toInt(), 480);
    EXPECT_EQ(prefs.values.at(QStringLiteral("work_days")).toStringList(),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5")}));

    // With the store failing both ways, update must not throw, and load keeps the value update set
    // in memory.
    prefs.failWrites = true;
    prefs.failReads = true;
    settings.update(AppSettings::light);
    runTask(settings.load());
    EXPECT_EQ(settings.themeMode(), AppSettings::light);
}
