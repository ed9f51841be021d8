#pragma once

#include <QStandardPaths>

#include <ctime>

namespace testing_support {

// Every test runs hermetically: a time zone with daylight-saving changes, no display, discovery
// pinned to loopback, and Qt's test locations instead of the user's. Call before the
// application object exists.
inline void prepareHermeticEnvironment()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTIRO_NETWORKS", "127.0.0.0/24");
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace testing_support
