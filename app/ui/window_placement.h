#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The main window's first size and place. The window asks for 1366 x 840 (at least 1100 x 700),
// but a laptop screen is often smaller: the window is then cut to the screen's available area
// (without task bars and panels) so that no part of it, the navigation included, starts off
// screen. It is centred in that area either way.
class WindowPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr QSize preferredSize{1366, 840};
    static constexpr QSize preferredMinimum{1100, 700};

    struct Placement {
        QRect geometry;
        QSize minimum;
    };

    explicit WindowPlacement(QObject* parent = nullptr) : QObject(parent) {}
    static WindowPlacement* create(QQmlEngine*, QJSEngine*) { return new WindowPlacement; }

    static Placement firstPlacement(const QRect& available);

    // Sizes, limits and centres the window on the screen it is on.
    Q_INVOKABLE void place(QWindow* window) const;
};
