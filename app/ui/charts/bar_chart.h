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
    Q_PROPERTY(QVariantList series READ series WRITE setSeries NOTIFY changed)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(QVariantList opacities READ opacities WRITE setOpacities NOTIFY changed)
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY changed)
    Q_PROPERTY(bool stacked READ stacked WRITE setStacked NOTIFY changed)
    Q_PROPERTY(qreal barWidth READ barWidth WRITE setBarWidth NOTIFY changed)
    Q_PROPERTY(qreal barGap READ barGap WRITE setBarGap NOTIFY changed)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor NOTIFY changed)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY changed)
    // A fixed range: used when rangeStep is above 0.
    Q_PROPERTY(qreal rangeMin READ rangeMin WRITE setRangeMin NOTIFY changed)
    Q_PROPERTY(qreal rangeMax READ rangeMax WRITE setRangeMax NOTIFY changed)
    Q_PROPERTY(qreal rangeStep READ rangeStep WRITE setRangeStep NOTIFY changed)
    // Labels of the ticks from the bottom up; numbers when empty.
    Q_PROPERTY(QStringList tickLabels READ tickLabels WRITE setTickLabels NOTIFY changed)
    // One colour per slot for the first series, in place of its series colour.
    Q_PROPERTY(QVariantList barColors READ barColors WRITE setBarColors NOTIFY changed)
    // Lines across the plot: [{value, color, dashed}].
    Q_PROPERTY(QVariantList markers READ markers WRITE setMarkers NOTIFY changed)
    Q_PROPERTY(int axisTop READ axisTop NOTIFY changed)
    Q_PROPERTY(int axisInterval READ axisInterval NOTIFY changed)
    Q_PROPERTY(int slotCount READ slotCount NOTIFY changed)

public:
    static constexpr qreal axisWidth = 30;
    static constexpr qreal labelHeight = 22;

    explicit BarChart(QQuickItem* parent = nullptr);

    QVariantList series() const { return _series; }
    void setSeries(const QVariantList& series);
    QVariantList colors() const { return _colors; }
    void setColors(const QVariantList& colors);
    QVariantList opacities() const { return _opacities; }
    void setOpacities(const QVariantList& opacities);
    QStringList labels() const { return _labels; }
    void setLabels(const QStringList& labels);
    bool stacked() const { return _stacked; }
    void setStacked(bool stacked);
    qreal barWidth() const { return _barWidth; }
    void setBarWidth(qreal width);
    qreal barGap() const { return _barGap; }
    void setBarGap(qreal gap);
    qreal cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(qreal radius);
    QColor gridColor() const { return _gridColor; }
    void setGridColor(const QColor& color);
    QColor labelColor() const { return _labelColor; }
    void setLabelColor(const QColor& color);
    qreal rangeMin() const { return _rangeMin; }
    void setRangeMin(qreal value);
    qreal rangeMax() const { return _rangeMax; }
    void setRangeMax(qreal value);
    qreal rangeStep() const { return _rangeStep; }
    void setRangeStep(qreal value);
    QStringList tickLabels() const { return _tickLabels; }
    void setTickLabels(const QStringList& labels);
    QVariantList barColors() const { return _barColors; }
    void setBarColors(const QVariantList& colors);
    QVariantList markers() const { return _markers; }
    void setMarkers(const QVariantList& markers);
    int axisTop() const { return _scale.top; }
    int axisInterval() const { return _scale.interval; }
    int slotCount() const { return _slots; }

    // The slot under a point of the plot, or -1 (the tooltip asks this on hover).
    Q_INVOKABLE int slotAt(qreal x) const;
    Q_INVOKABLE qreal slotCenter(int slot) const;

    void paint(QPainter* painter) override;

signals:
    void changed();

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
