#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <ctime>

// Every test runs hermetically: a time zone with daylight-saving changes, no display, discovery
// pinned to loopback, and Qt's test locations instead of the user's.
int main(int argc, char** argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTIRO_NETWORKS", "127.0.0.0/24");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
