/*
 * Loads the QML scene, insists that its root is a window, and runs the event loop. The window is
 * placed natively and restyled by name, then shown transparent until a one-shot frame handler
 * makes it opaque, activates it and, on request, ends the loop. A drawing error is logged and
 * forces exit code 1.
 */
#include "host/host_window.h"

#include "app/ui/ui_engine.h"
#include "host/native_window.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcHost, "vantiro.host")

int runHost(const QUrl& root, const QStringList& arguments, bool exitAfterFirstFrame)
{
    QQmlApplicationEngine engine;
    VantiroUi::configure(engine);
    // Set before load so the root object already has the arguments when it is created.
    engine.setInitialProperties({{QStringLiteral("commandLine"), arguments}});
    engine.load(root);
    // No root object means the load failed; a root that is not a QQuickWindow is refused the same
    // way.
    QQuickWindow* window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        qCCritical(lcHost) << "the main window could not be created from" << root;
        return 1;
    }
    int exitCode = 0;
    QObject::connect(window, &QQuickWindow::sceneGraphError, window,
                     [&exitCode](QQuickWindow::SceneGraphError, const QString& message) {
                         qCCritical(lcHost) << "the window cannot draw:" << message;
                         exitCode = 1;
                         QCoreApplication::exit(1);
                     });

    NativeWindow::prepare(*window);
    QMetaObject::invokeMethod(window, "restyle");

    // Shown transparent and revealed with its first frame, so the operator never sees a blank
    // window while the scene is built.
    window->setOpacity(0.0);
    // The handler holds a shared copy of its own connection, so it can disconnect itself on the
    // first swapped frame and runs only once.
    auto reveal = std::make_shared<QMetaObject::Connection>();
    *reveal = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                               [window, reveal, exitAfterFirstFrame] {
        QObject::disconnect(*reveal);
        window->setOpacity(1.0);
        window->requestActivate();
        if (exitAfterFirstFrame)
            QCoreApplication::exit(0);
    });
    window->show();

    const int code = QGuiApplication::exec();
    // A drawing error wins over whatever code the loop ended with.
    return exitCode != 0 ? exitCode : code;
}
