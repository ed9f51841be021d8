#include "tests/support/hermetic_environment.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(VantiroPlugin)

// The palette, the windows and the scene graph need a GUI application.
int main(int argc, char** argv)
{
    testing_support::prepareHermeticEnvironment();
#ifdef GUI_TEST_SCREENS
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" GUI_TEST_SCREENS);
#endif
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
