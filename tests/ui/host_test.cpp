/*
 * Runs the application host and the window placement rules in the GUI test process. runHost is
 * driven twice. With a missing QML file it must return 1. With the real window, a polling timer
 * finds the first visible, fully opaque Quick window, records what the host set on it and closes
 * it so runHost can return 0. PlacementTest feeds available areas to firstPlacement, and the last
 * test moves a loaded window across the two screens the test environment provides.
 */
#include "app/platform/app_services.h"
#include "app/ui/ui_engine.h"
#include "app/ui/window_placement.h"
#include "host/host_window.h"
#include "tests/support/run_task.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Host, AWindowThatCannotBeCreatedEndsWithExitCodeOne)
{
    EXPECT_EQ(runHost(QUrl(QStringLiteral("qrc:/qt/qml/Vantiro/NoSuchWindow.qml")), {}), 1);
}

TEST(Host, RestylesShowsAndEndsWithZeroAfterANormalClose)
{
    AppServices::installForTests();
    QQuickWindow* seen = nullptr;
    QVariant arguments;
    QSize size;
    QSize minimum;
    bool frameless = false;
    // Bounded: the host's event loop runs until the window closes; give up after 20 s.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.start(20000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Once the 20 s watchdog has run out, exit code 99 ends the host's loop, so the exit-code
        // check fails and seen stays null.
        if (watchdog.remainingTime() <= 0) {
            QCoreApplication::exit(99);
            return;
        }
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(window);
            // A window not yet shown, or still below full opacity, has not been revealed, so
            // polling goes on.
            if (!quick || !quick->isVisible() || quick->opacity() < 1.0)
                continue;
            seen = quick;
            arguments = quick->property("commandLine");
            size = quick->size();
            minimum = quick->minimumSize();
            frameless = quick->flags().testFlag(Qt::FramelessWindowHint);
            // Polling stops before the close, so the window being closed is not inspected again.
            poll.stop();
            quick->close();
            return;
        }
    });
    poll.start(20);

    const int code = runHost(QUrl(QStringLiteral("qrc:/qt/qml/Vantiro/VantiroApp.qml")),
                             {QStringLiteral("--flag"), QStringLiteral("Zoë")});
    EXPECT_EQ(code, 0);
    ASSERT_NE(seen, nullptr) << "the window was never revealed";
    EXPECT_EQ(arguments.toStringList(), (QStringList{QStringLiteral("--flag"), QStringLiteral("Zoë")}));
    EXPECT_EQ(size, QSize(1366, 840));
    EXPECT_EQ(minimum, QSize(1100, 700));
    EXPECT_TRUE(frameless);
}

struct PlacementCase {
    QRect available;
    QRect geometry;
    QSize minimum;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, FirstSizeFitsTheAvailableAreaAndIsCentredInIt)
{
    const PlacementCase c = GetParam();
    const WindowPlacement::Placement placement = WindowPlacement::firstPlacement(c.available);
    EXPECT_EQ(placement.geometry, c.geometry);
    EXPECT_EQ(placement.minimum, c.minimum);
}

// Where the full size fits, 1366 × 840 is centred in the area: (1920 − 1366) / 2 = 277 and (1080 −
// 840) / 2 = 120. Below a top panel of 32, y = 32 + (868 − 840) / 2 = 46.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(
        // Room to spare: the full size, centred.
        PlacementCase{{0, 0, 1920, 1080}, {277, 120, 1366, 840}, {1100, 700}},
        // A laptop: as high as the screen, not 72 pixels past its bottom.
        PlacementCase{{0, 0, 1366, 768}, {0, 0, 1366, 768}, {1100, 700}},
        // A task bar at the bottom and a panel at the top are not room for the window.
        PlacementCase{{0, 0, 1366, 728}, {0, 0, 1366, 728}, {1100, 700}},
        PlacementCase{{0, 32, 1600, 868}, {117, 46, 1366, 840}, {1100, 700}},
        // A second screen to the right of the first.
        PlacementCase{{1920, 0, 1366, 728}, {1920, 0, 1366, 728}, {1100, 700}},
        // Smaller than the minimum: the minimum gives way, or the window grows off screen.
        PlacementCase{{0, 0, 1024, 600}, {0, 0, 1024, 600}, {1024, 600}}));

TEST(Host, TheWindowOpensWithinTheScreenItIsOn)
{
    AppServices::installForTests();
    QQmlApplicationEngine engine;
    VantiroUi::configure(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vantiro/VantiroApp.qml")));
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);

    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "tests/ui/screens.json describes a desk and a laptop screen";
    const std::pair<QScreen*, QRect> expected[] = {
        {screens[0], QRect(277, 120, 1366, 840)},
        {screens[1], QRect(1920, 0, 1366, 768)},
    };
    for (const auto& [screen, geometry] : expected) {
        window->setScreen(screen);
        // Geometry is read only after restyle is invoked by name on the new screen. The expected
        // rectangles are the placements for a 1920 × 1080 area and for a 1366 × 768 area starting
        // at x 1920.
        QMetaObject::invokeMethod(window, "restyle");
        EXPECT_EQ(window->geometry(), geometry) << qPrintable(screen->name());
        EXPECT_EQ(window->minimumSize(), QSize(1100, 700));
    }
}

} // namespace
