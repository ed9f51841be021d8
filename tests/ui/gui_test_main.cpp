#include "tests/support/hermetic_environment.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(VantiroPlugin)

// The palette, the windows and the scene graph need a GUI application.
int main(int argc, char** argv)
{
    testing_support::prepareHermeticEnvironment();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
