#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A ring split into arcs by value, clockwise from the top. With nothing above zero it is one
// ring in `emptyColor`. The centre stays free for the owner's text.
class DonutChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(qreal thickness READ thickness WRITE setThickness NOTIFY changed)
    Q_PROPERTY(QColor emptyColor READ emptyColor WRITE setEmptyColor NOTIFY changed)

public:
    explicit DonutChart(QQuickItem* parent = nullptr);

    QVariantList values() const { return _values; }
    void setValues(const QVariantList& values);
    QVariantList colors() const { return _colors; }
    void setColors(const QVariantList& colors);
    qreal thickness() const { return _thickness; }
    void setThickness(qreal thickness);
    QColor emptyColor() const { return _emptyColor; }
    void setEmptyColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QVariantList _values;
    QVariantList _colors;
    qreal _thickness = 18;
    QColor _emptyColor = Qt::lightGray;
};
