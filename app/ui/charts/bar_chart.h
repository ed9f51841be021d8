#pragma once

#include "app/ui/charts/chart_scale.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Bars over slots (days, hours), with a value axis, dashed grid lines at each step and a label
// under the slots that have one. Each series holds one value per slot; series stand side by side
// in a slot, or on top of each other when `stacked`. The axis scales to the bars (whole numbers
// from 0), or runs over a fixed range with its own tick labels, where bars may go below 0 and
// reference lines (`markers`) cross the plot. Painted in one pass so that a 30-day or 24-hour
// chart is one item, not hundreds.
class BarChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList series MEMBER _series NOTIFY valuesChanged)
    Q_PROPERTY(QVariantList colors MEMBER _colors NOTIFY changed)
    Q_PROPERTY(QVariantList opacities MEMBER _opacities NOTIFY changed)
    Q_PROPERTY(QStringList labels MEMBER _labels NOTIFY changed)
    Q_PROPERTY(bool stacked MEMBER _stacked NOTIFY valuesChanged)
    Q_PROPERTY(qreal barWidth MEMBER _barWidth NOTIFY changed)
    Q_PROPERTY(qreal barGap MEMBER _barGap NOTIFY changed)
    Q_PROPERTY(qreal cornerRadius MEMBER _cornerRadius NOTIFY changed)
    Q_PROPERTY(QColor gridColor MEMBER _gridColor NOTIFY changed)
    Q_PROPERTY(QColor labelColor MEMBER _labelColor NOTIFY changed)
    // A fixed range: used when rangeStep is above 0.
    Q_PROPERTY(qreal rangeMin MEMBER _rangeMin NOTIFY valuesChanged)
    Q_PROPERTY(qreal rangeMax MEMBER _rangeMax NOTIFY valuesChanged)
    Q_PROPERTY(qreal rangeStep MEMBER _rangeStep NOTIFY valuesChanged)
    // Labels of the ticks from the bottom up; numbers when empty.
    Q_PROPERTY(QStringList tickLabels MEMBER _tickLabels NOTIFY changed)
    // One colour per slot for the first series, in place of its series colour.
    Q_PROPERTY(QVariantList barColors MEMBER _barColors NOTIFY changed)
    // Lines across the plot: [{value, color, dashed}].
    Q_PROPERTY(QVariantList markers MEMBER _markers NOTIFY changed)
    Q_PROPERTY(int axisTop READ axisTop NOTIFY changed)
    Q_PROPERTY(int axisInterval READ axisInterval NOTIFY changed)
    Q_PROPERTY(int slotCount READ slotCount NOTIFY changed)

public:
    static constexpr qreal axisWidth = 30;
    static constexpr qreal labelHeight = 22;

    explicit BarChart(QQuickItem* parent = nullptr);

    int axisTop() const { return _scale.top; }
    int axisInterval() const { return _scale.interval; }
    int slotCount() const { return _slots; }

    // The slot under a point of the plot, or -1 (the tooltip asks this on hover).
    Q_INVOKABLE int slotAt(qreal x) const;
    Q_INVOKABLE qreal slotCenter(int slot) const;

    void paint(QPainter* painter) override;

signals:
    void changed();
    // The bars or their range changed: the scale is worked out anew.
    void valuesChanged();

private:
    void _update();
    double _value(int series, int slot) const;
    bool _fixed() const { return _rangeStep > 0 && _rangeMax > _rangeMin; }
    qreal _slotWidth() const;

    QVariantList _series;
    QVariantList _colors;
    QVariantList _opacities;
    QStringList _labels;
    bool _stacked = false;
    qreal _barWidth = 12;
    qreal _barGap = 2;
    qreal _cornerRadius = 0;
    QColor _gridColor = Qt::gray;
    QColor _labelColor = Qt::gray;
    qreal _rangeMin = 0;
    qreal _rangeMax = 0;
    qreal _rangeStep = 0;
    QStringList _tickLabels;
    QVariantList _barColors;
    QVariantList _markers;
    ChartScale _scale;
    int _slots = 0;
};
