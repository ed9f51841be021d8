#pragma once

#include <QColor>
#include <QVariantMap>

// A Material-style colour scheme generated from one seed colour: tonal palettes that keep the
// seed's hue and vary perceptual lightness (CIELAB L*), with the usual tone per role for a light
// or a dark theme. It colours the toolkit's own controls (dialogs, switches, pickers).
class ColorScheme {
public:
    static ColorScheme fromSeed(const QColor& seed, bool dark);

    // Role name (camelCase, "primary", "onPrimary", "surfaceVariant", ...) to colour.
    const QVariantMap& roles() const { return _roles; }
    QColor role(const QString& name) const { return _roles.value(name).value<QColor>(); }

    // The colour of hue/chroma at lightness `tone` (0..100), chroma reduced until it fits sRGB.
    static QColor tone(double hue, double chroma, double tone);
    // CIELAB lightness, hue (degrees) and chroma of a colour.
    struct Lch {
        double l;
        double c;
        double h;
    };
    static Lch lch(const QColor& color);

private:
    QVariantMap _roles;
};
