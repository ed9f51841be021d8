#include "app/platform/app_services.h"
#include "host/host_window.h"
#include "tests/support/run_task.h"

#include <QGuiApplication>
#include <QQuickWindow>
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
        if (watchdog.remainingTime() <= 0) {
            QCoreApplication::exit(99);
            return;
        }
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(window);
            if (!quick || !quick->isVisible() || quick->opacity() < 1.0)
                continue;
            seen = quick;
            arguments = quick->property("commandLine");
            size = quick->size();
            minimum = quick->minimumSize();
            frameless = quick->flags().testFlag(Qt::FramelessWindowHint);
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

} // namespace
