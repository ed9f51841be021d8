#include "app/platform/app_services.h"
#include "app/ui/ui_engine.h"

#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>

// Hermetic stores before the palette reads the theme setting, and the engine prepared as the
// program prepares it.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppServices::installForTests();
    }
    void qmlEngineAvailable(QQmlEngine* engine) { VantiroUi::configure(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(controls, Setup)

#include "controls_quick_test.moc"
