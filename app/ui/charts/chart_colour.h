#pragma once

#include <QColor>
#include <QVariant>

// A colour handed over from QML: a colour value, or a colour name such as "#16A34A".
inline QColor chartColour(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? QColor(value.toString()) : value.value<QColor>();
}
