/*
 * Computes the main window's first geometry from a screen's available area and applies it to the
 * window.
 */
#include "app/ui/window_placement.h"

#include <QScreen>
#include <QWindow>

WindowPlacement::Placement WindowPlacement::firstPlacement(const QRect& available)
{
    // Each dimension is cut on its own: on a 1280 x 720 area the size becomes 1280 x 720 with
    // origin at the area's corner, and the minimum stays 1100 x 700.
    const QSize size = preferredSize.boundedTo(available.size());
    const QPoint origin(available.left() + (available.width() - size.width()) / 2,
                        available.top() + (available.height() - size.height()) / 2);
    const QRect geometry(origin, size);
    // A minimum larger than the screen would let the window grow past it again.
    return {geometry, preferredMinimum.boundedTo(available.size())};
}

void WindowPlacement::place(QWindow* window) const
{
    // Without a screen there is no area to fit into, so the window keeps its geometry.
    if (!window || !window->screen())
        return;
    const Placement placement = firstPlacement(window->screen()->availableGeometry());
    window->setMinimumSize(placement.minimum);
    window->setGeometry(placement.geometry);
}
