// Renders a page or screen of the application offscreen and writes it as a PNG, for review and
// for tests:
//   vantiro_screenshot --out FILE [--theme light|dark] [--size 1366x840]
//                      [--state empty|connecting|connected|failed] [--page 0-6]
//                      [--screen 'TYPE [{ settings }]'] [--demo] [--settle MS]
//                      [--set OBJECT.PROPERTY=VALUE]... [--seed JSON]
// --state chooses what the simulated terminal (in-process, on 127.0.0.1) makes of the saved
// device; --page the page on show; --screen renders one QML type of the module alone on the
// window's backdrop instead of the whole window; --demo fills the terminal with the demo's
// people and four weeks of scans, and gives the terminal a night shift beside the day one;
// --set writes a property of the object so named once the page has made it (a person to
// select: --set usersModel.selected=7 --set usersModel.detailTab=1); --seed loads a seed
// document into the terminal (a terminal without the event stream:
// --seed '{"eventStream": {"refusal": 404}}').

#include "app/session/app_settings.h"
#include "app/desktop/desktop_scope.h"
#include "app/desktop/desktop_shell.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"
#include "app/ui/pal.h"
#include "app/ui/ui_engine.h"
#include "tests/support/run_task.h"
#include "tests/ui/shell_fixture.h"
#include "tools/terminal-sim/demo_seed.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(VantiroPlugin)

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "vantiro_screenshot: %s\n", qPrintable(message));
    return 2;
}

// The first complaint of the QML engine about the program's own files (a script error, a type
// that failed to load, a loading cycle): the picture may look right while a path is broken.
QString qmlComplaint;

void noteQmlComplaints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && qmlComplaint.isEmpty() &&
        message.contains(QLatin1String("qrc:/")))
        qmlComplaint = message;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// `type` may carry its own settings: 'DeviceFormScreen { deviceId: "1" }'.
QByteArray screenSource(QString type)
{
    if (!type.contains(u'{'))
        type += QStringLiteral(" {}");
    type.insert(type.indexOf(u'{') + 1, QStringLiteral(" anchors.fill: parent; "));
    // The window's Material settings, as the application window sets them.
    return "import QtQuick\nimport QtQuick.Controls.Material\nimport Vantiro\nWindow {\n"
           "  Material.theme: Pal.dark ? Material.Dark : Material.Light\n"
           "  Material.primary: Pal.scheme.primary\n  Material.accent: Pal.scheme.primary\n"
           "  DBackdrop {\n    anchors.fill: parent\n    "
        + type.toUtf8() + "\n  }\n}\n";
}

// An object by name anywhere in the window: pages and delegates hang from the item tree, not
// from QObject children, and a page's view-model is a QObject child of its page.
QObject* findNamed(QQuickItem* root, const QString& name)
{
    if (QObject* found = root->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return found;
    for (QQuickItem* child : root->childItems())
        if (QObject* found = findNamed(child, name))
            return found;
    return nullptr;
}

// What the window shows that a screenshot of a connected terminal must not: an error view, or a
// page whose model is still loading. "" when it shows neither.
QString unfinished(QQuickItem* item)
{
    if (!item->isVisible())
        return {};
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("ErrorView")))
        return QStringLiteral("it shows an error");
    if (const QVariant model = item->property("model"); model.canConvert<QObject*>()) {
        const QObject* viewModel = model.value<QObject*>();
        if (viewModel && viewModel->property("loading").toBool())
            return QStringLiteral("its page is still loading");
    }
    for (QQuickItem* child : item->childItems())
        if (QString problem = unfinished(child); !problem.isEmpty())
            return problem;
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTIRO_NETWORKS", "127.0.0.0/24");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(noteQmlComplaints);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("light or dark."),
                                   QStringLiteral("THEME"), QStringLiteral("light"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("WIDTHxHEIGHT."),
                                  QStringLiteral("SIZE"), QStringLiteral("1366x840"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("empty, connecting, connected or failed."),
                                   QStringLiteral("STATE"), QStringLiteral("connected"));
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Page 0-6 to show."),
                                  QStringLiteral("INDEX"));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("A QML type of the module to render alone."),
                                    QStringLiteral("TYPE"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Fill the terminal with the demo's data."));
    const QCommandLineOption settle(QStringLiteral("settle"),
                                    QStringLiteral("Milliseconds for the loaded page to settle."),
                                    QStringLiteral("MS"), QStringLiteral("400"));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("OBJECT.PROPERTY=VALUE to write once made."),
                                 QStringLiteral("ASSIGNMENT"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("A seed document for the terminal, after the "
                                                 "demo's (as the simulator's seed file)."),
                                  QStringLiteral("JSON"));
    parser.addOptions({out, theme, size, state, page, screen, demo, settle, set, seed});
    parser.process(app);
    if (!parser.isSet(out))
        return fail(QStringLiteral("--out is required"));
    const QStringList dimensions = parser.value(size).split(u'x');
    const QSize windowSize(dimensions.value(0).toInt(), dimensions.value(1).toInt());
    if (windowSize.isEmpty())
        return fail(QStringLiteral("--size needs WIDTHxHEIGHT"));
    const QString stateName = parser.value(state);

    ShellFixture fixture;
    Pal::instance().setAnimated(false);
    AppSettings::instance().update(parser.value(theme) == QStringLiteral("dark") ? AppSettings::dark
                                                                                 : AppSettings::light);
    if (stateName == QStringLiteral("connecting"))
        fixture.setLatency(60000);
    if (parser.isSet(demo))
        fixture.terminal().seed(demoSeed(AppServices::instance().clock->now()));
    if (parser.isSet(seed))
        fixture.terminal().seed(nlohmann::ordered_json::parse(parser.value(seed).toStdString()));
    QString deviceId;
    if (stateName != QStringLiteral("empty"))
        deviceId = fixture.saveDevice(QStringLiteral("Front door"),
                                      stateName == QStringLiteral("failed")
                                          ? QStringLiteral("wrong")
                                          : ShellFixture::defaultPassword());
    if (parser.isSet(demo) && !deviceId.isEmpty()) {
        // Kept in the user's folder, where the app's book of the terminal finds it.
        const std::unique_ptr<ShiftBook> stored = ShiftBook::shared(deviceId);
        ShiftBook& book = *stored;
        testing_support::runTask(book.ensureLoaded());
        Shift night;
        night.id = ShiftBook::newId();
        night.name = QStringLiteral("Night");
        night.color = 0xFF7C4DFF;
        night.start = 22 * 60;
        night.end = 6 * 60;
        night.early = 10;
        night.days = {7, 1, 2, 3, 4};
        testing_support::runTask(book.upsert(night));
    }

    QQmlApplicationEngine engine;
    VantiroUi::configure(engine);
    if (parser.isSet(screen))
        engine.loadData(screenSource(parser.value(screen)));
    else
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantiro/VantiroApp.qml")));
    auto* window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return fail(QStringLiteral("the window could not be created"));
    if (!parser.isSet(screen)) // a screen alone stands on a plain window
        QMetaObject::invokeMethod(window, "restyle");
    window->resize(windowSize);
    window->show();

    DeviceSession* controller = DesktopScope::of(&engine)->controller();
    // Alone, a screen has no shell to start the controller.
    if (parser.isSet(screen))
        controller->start();
    const auto settled = [&] {
        if (!controller->loaded())
            return false;
        if (stateName == QStringLiteral("connected"))
            return controller->connected();
        if (stateName == QStringLiteral("connecting"))
            return controller->connecting();
        if (stateName == QStringLiteral("failed"))
            return controller->hasError();
        return true;
    };
    if (!testing_support::waitUntil(settled, std::chrono::seconds(20)))
        return fail(QStringLiteral("the state %1 was not reached").arg(stateName));
    if (parser.isSet(page)) {
        auto* shell = window->findChild<DesktopShellModel*>();
        if (!shell)
            return fail(QStringLiteral("--page needs the shell"));
        shell->go(parser.value(page).toInt());
    }
    for (const QString& assignment : parser.values(set)) {
        const qsizetype dot = assignment.indexOf(u'.');
        const qsizetype equals = assignment.indexOf(u'=');
        if (dot < 0 || equals < dot)
            return fail(QStringLiteral("--set needs OBJECT.PROPERTY=VALUE"));
        const QString name = assignment.left(dot);
        QObject* target = nullptr;
        const auto made = [&] {
            target = findNamed(window->contentItem(), name);
            return target != nullptr;
        };
        testing_support::waitUntil(made, std::chrono::seconds(10));
        if (!target)
            return fail(QStringLiteral("no object called ") + name);
        target->setProperty(assignment.mid(dot + 1, equals - dot - 1).toUtf8().constData(),
                            assignment.mid(equals + 1));
    }
    // A connected terminal's pages have loaded when the picture is taken, and have not failed;
    // then a few frames for layouts, images and entrance animations to settle.
    const bool connected = stateName == QStringLiteral("connected");
    const auto loaded = [&] { return !connected || unfinished(window->contentItem()).isEmpty(); };
    testing_support::waitUntil(loaded, std::chrono::seconds(20));
    testing_support::runEventsFor(std::chrono::milliseconds(parser.value(settle).toInt()));
    if (!loaded())
        return fail(QStringLiteral("no picture taken: ") + unfinished(window->contentItem()));

    if (!qmlComplaint.isEmpty())
        return fail(QStringLiteral("the QML engine complained: ") + qmlComplaint);

    const QImage image = window->grabWindow();
    const QString file = parser.value(out);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (image.isNull() || !image.save(file))
        return fail(QStringLiteral("cannot write ") + file);
    std::printf("wrote %s (%dx%d)\n", qPrintable(file), image.width(), image.height());
    return 0;
}
