#include <QGuiApplication>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <ctime>

Q_IMPORT_QML_PLUGIN(VantiroPlugin)

// The hermetic environment of every test, with a GUI application: the palette, the windows
// and the scene graph need one.
int main(int argc, char** argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTIRO_NETWORKS", "127.0.0.0/24");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
