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
    Q_PROPERTY(QVariantList values MEMBER _values NOTIFY changed)
    Q_PROPERTY(QVariantList colors MEMBER _colors NOTIFY changed)
    Q_PROPERTY(qreal thickness MEMBER _thickness NOTIFY changed)
    Q_PROPERTY(QColor emptyColor MEMBER _emptyColor NOTIFY changed)

public:
    explicit DonutChart(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QVariantList _values;
    QVariantList _colors;
    qreal _thickness = 18;
    QColor _emptyColor = Qt::lightGray;
};
