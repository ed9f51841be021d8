#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

// What the desktop program's start-up is measured against: a bare Qt Quick Controls window that
// shows one rectangle and ends once it has drawn its first frame.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "import QtQuick.Controls\n"
                                      "ApplicationWindow {\n"
                                      "    width: 1366; height: 768; visible: true\n"
                                      "    Rectangle { anchors.fill: parent; color: \"#3b5bdb\" }\n"
                                      "}\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}
