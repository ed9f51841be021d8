/*
 * Paints DonutChart. Negative values count as zero. The remaining values share the full circle in
 * proportion to their total, and each is drawn as one flat-capped arc in its own colour.
 */
#include "app/ui/charts/donut_chart.h"

#include "app/ui/charts/chart_colour.h"

#include <QPainter>

#include <algorithm>

DonutChart::DonutChart(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &DonutChart::changed, this, [this] { update(); });
}

void DonutChart::paint(QPainter* painter)
{
    // The stroke is centred on the ring, so the ring is made one thickness smaller to keep the
    // stroke inside the item.
    const qreal side = std::min(width(), height()) - _thickness;
    if (side <= 0)
        return;
    const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
    QPen pen(_emptyColor, _thickness, Qt::SolidLine, Qt::FlatCap);

    double total = 0;
    for (const QVariant& v : std::as_const(_values))
        total += std::max(0.0, v.toDouble());
    if (total <= 0) {
        painter->setPen(pen);
        painter->drawEllipse(ring);
        return;
    }
    // Qt angles run counter-clockwise in 1/16 degrees from three o'clock.
    int start = 90 * 16;
    int drawn = 0;
    double sum = 0;
    for (int i = 0; i < _values.size(); ++i) {
        const double v = std::max(0.0, _values[i].toDouble());
        if (v <= 0)
            continue;
        sum += v;
        // Ends are placed from the running sum, so the arcs close the ring without a gap.
        const int end = int(std::lround(sum / total * 360 * 16));
        pen.setColor(chartColour(_colors.value(i)));
        painter->setPen(pen);
        // A negative span runs clockwise; each arc starts where the previous one ended.
        painter->drawArc(ring, start - drawn, -(end - drawn));
        drawn = end;
    }
}
