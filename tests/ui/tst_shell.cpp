#include "app/ui/pal.h"
#include "app/ui/ui_engine.h"
#include "tests/ui/shell_fixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(VantiroPlugin)

// Drives the shell's QML against the simulated terminal (tests/ui/qml/tst_*.qml).
class ShellSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        Pal::instance().setAnimated(false);
        _fixture = std::make_unique<ShellFixture>();
    }

    // Every test file has its own engine, hence its own controller: it starts from empty stores.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        _fixture->reset();
        VantiroUi::configure(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), _fixture.get());
    }

    void cleanupTestCase() { _fixture.reset(); }

private:
    std::unique_ptr<ShellFixture> _fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(shell, ShellSetup)

#include "tst_shell.moc"
