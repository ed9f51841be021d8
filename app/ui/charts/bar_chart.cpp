/*
 * Paints BarChart. _update works out the axis scale from the series whenever the values or the
 * range change. paint then draws grid lines, markers, bars and slot labels in that order, using
 * that scale or the fixed range. The slots share the width right of the value axis equally. slotAt
 * and slotCenter map between x and slot with the same width, so tooltips line up with the painted
 * bars. Values are read from the QVariant lists on every use, and a missing entry counts as 0.
 */
#include "app/ui/charts/bar_chart.h"

#include "app/ui/charts/chart_colour.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Leaves half of a 16-pixel tick label above the top grid line, so the label is not clipped.
constexpr qreal topMargin = 8;

// A bar whose outer corners are rounded (the top ones, or the bottom ones of a bar below 0); a
// bar shorter than its radius is rounded less.
QPainterPath outerRounded(const QRectF& bar, qreal radius, bool downwards)
{
    // The radius shrinks to fit: radius 6 on a bar 12 wide and 3 tall gives r = 3.
    const qreal r = std::min({radius, bar.width() / 2, bar.height()});
    QPainterPath path;
    // The path is built with its top rounded; a downward bar is mirrored afterwards.
    path.moveTo(bar.bottomLeft());
    path.lineTo(bar.left(), bar.top() + r);
    path.arcTo(QRectF(bar.left(), bar.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(bar.right() - r, bar.top());
    path.arcTo(QRectF(bar.right() - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(bar.bottomRight());
    path.closeSubpath();
    if (!downwards)
        return path;
    // The same shape upside down, in place.
    QTransform flip;
    // Mapping y to top + bottom - y swaps the rectangle's top and bottom edges in place.
    flip.translate(0, bar.top() + bar.bottom());
    flip.scale(1, -1);
    return flip.map(path);
}

} // namespace

BarChart::BarChart(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // changed only repaints; valuesChanged recomputes the scale first, and that emits changed in
    // turn.
    connect(this, &BarChart::changed, this, [this] { update(); });
    connect(this, &BarChart::valuesChanged, this, &BarChart::_update);
}

double BarChart::_value(int series, int slot) const
{
    const double value = _series.value(series).toList().value(slot).toDouble();
    // Only a fixed range has room below 0.
    return _fixed() ? value : std::max(0.0, value);
}

// The scale follows the tallest bar: the stack's sum, or the largest single value.
void BarChart::_update()
{
    // The slot count is the length of the longest series; shorter series read 0 past their end.
    _slots = 0;
    for (const QVariant& s : std::as_const(_series))
        _slots = std::max(_slots, int(s.toList().size()));
    double peak = 0;
    for (int slot = 0; slot < _slots; ++slot) {
        double stack = 0;
        for (int s = 0; s < _series.size(); ++s) {
            const double v = _value(s, slot);
            stack += v;
            peak = std::max(peak, v);
        }
        // With 3 and 5 in one slot, the peak is 5 side by side but 8 stacked.
        if (_stacked)
            peak = std::max(peak, stack);
    }
    // The scale is worked out even under a fixed range, so axisTop and axisInterval always report
    // it.
    _scale = chartScale(peak);
    emit changed();
}

qreal BarChart::_slotWidth() const
{
    // Example: width 330 with 30 slots gives slots 10 pixels wide.
    return _slots > 0 ? std::max(0.0, width() - axisWidth) / _slots : 0;
}

int BarChart::slotAt(qreal x) const
{
    const qreal w = _slotWidth();
    // Points over the axis, or a chart with no slots, have no slot.
    if (w <= 0 || x < axisWidth)
        return -1;
    const int slot = int((x - axisWidth) / w);
    // Only x at or past the right edge can reach _slots, and it gives -1.
    return slot < _slots ? slot : -1;
}

qreal BarChart::slotCenter(int slot) const
{
    return axisWidth + (slot + 0.5) * _slotWidth();
}

void BarChart::paint(QPainter* painter)
{
    const qreal plotTop = topMargin;
    // On an item shorter than the label band, the plot shrinks to zero height rather than turning
    // upside down.
    const qreal plotBottom = std::max(plotTop, height() - labelHeight);
    const qreal plotHeight = plotBottom - plotTop;
    const bool fixed = _fixed();
    const double low = fixed ? _rangeMin : 0;
    const double high = fixed ? _rangeMax : _scale.top;
    const double step = fixed ? _rangeStep : _scale.interval;
    const auto yOf = [&](double value) {
        // Values outside the range are pinned to its edges; with top 8 and a 100-pixel plot, value
        // 2 sits 25 pixels above the bottom.
        return plotBottom - (std::clamp(value, low, high) - low) / (high - low) * plotHeight;
    };

    QFont font = painter->font();
    font.setPixelSize(11);
    painter->setFont(font);

    // Grid and value labels at every step of the scale.
    QPen grid(_gridColor, 1);
    grid.setDashPattern({4, 4});
    int tick = 0;
    // The step/1000 slack keeps the top line when repeated adding of a fractional step lands a
    // hair above high.
    for (double v = low; v <= high + step / 1000; v += step, ++tick) {
        // Snapping to a pixel centre keeps the one-pixel grid line sharp.
        const qreal y = std::round(yOf(v)) + 0.5;
        painter->setPen(grid);
        painter->drawLine(QPointF(axisWidth, y), QPointF(width(), y));
        painter->setPen(_labelColor);
        // Tick labels are taken by index from the bottom, and a tick without one shows its number.
        const QString label = tick < _tickLabels.size() ? _tickLabels[tick] : QString::number(v);
        painter->drawText(QRectF(0, y - 8, axisWidth - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                          label);
    }
    for (const QVariant& item : std::as_const(_markers)) {
        const QVariantMap marker = item.toMap();
        QPen pen(chartColour(marker.value(QStringLiteral("color"))), 1.5);
        // Dash lengths are in units of pen width, so dividing by 1.5 gives dashes of 6 and 4
        // pixels.
        if (marker.value(QStringLiteral("dashed")).toBool())
            pen.setDashPattern({6 / 1.5, 4 / 1.5});
        painter->setPen(pen);
        const qreal y = yOf(marker.value(QStringLiteral("value")).toDouble());
        painter->drawLine(QPointF(axisWidth, y), QPointF(width(), y));
    }

    const qreal slotWidth = _slotWidth();
    const int seriesCount = int(_series.size());
    painter->setPen(Qt::NoPen);
    for (int slot = 0; slot < _slots; ++slot) {
        const qreal centre = slotCenter(slot);
        // Side by side, three series with width 12 and gap 2 make a group 40 pixels wide, centred
        // on the slot.
        const qreal groupWidth = _stacked ? _barWidth
                                          : seriesCount * _barWidth + (seriesCount - 1) * _barGap;
        qreal left = centre - groupWidth / 2;
        double base = 0;
        for (int s = 0; s < seriesCount; ++s) {
            const double v = _value(s, slot);
            // The per-slot colour applies only to the first series; other series keep their series
            // colour.
            QColor colour = chartColour(s == 0 && slot < _barColors.size() ? _barColors[slot]
                                                                           : _colors.value(s));
            // Opacity multiplies the colour's own alpha, and defaults to 1 for series with no
            // entry.
            colour.setAlphaF(colour.alphaF() * _opacities.value(s, 1.0).toDouble());
            // A zero value draws nothing but still advances the stack base or the position.
            if (v != 0) {
                // normalized() turns the rectangle of a negative value, whose top is below its
                // base, right side up.
                const QRectF bar = QRectF(QPointF(left, yOf(base + v)),
                                          QPointF(left + _barWidth, yOf(base)))
                                       .normalized();
                // Only the top of a stack is rounded; the pieces below meet it square.
                bool top = true;
                // A piece counts as the top when no series above it in the slot holds a positive
                // value.
                if (_stacked)
                    for (int above = s + 1; above < seriesCount; ++above)
                        top = top && _value(above, slot) <= 0;
                painter->setBrush(colour);
                // A negative bar is rounded at its bottom, the end away from 0.
                if (top && _cornerRadius > 0)
                    painter->drawPath(outerRounded(bar, _cornerRadius, v < 0));
                else
                    painter->drawRect(bar);
            }
            if (_stacked)
                base += v;
            else
                left += _barWidth + _barGap;
        }
        const QString label = _labels.value(slot);
        if (!label.isEmpty()) {
            painter->setPen(_labelColor);
            // Labels get at least 40 pixels even when slots are narrower, so they may overlap
            // their neighbours.
            const qreal labelWidth = std::max(slotWidth, 40.0);
            painter->drawText(QRectF(centre - labelWidth / 2, plotBottom + 4, labelWidth,
                                     labelHeight - 4),
                              Qt::AlignHCenter | Qt::AlignTop, label);
            // The bars that follow are drawn without an outline.
            painter->setPen(Qt::NoPen);
        }
    }
}
