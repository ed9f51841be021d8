#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// One look of a drop shadow behind a rounded surface, in whole pixels.
struct ShadowSpec {
    int radius = 0;
    int spread = 0;  // how far beyond the surface it fades out
    int offsetY = 0; // shadows fall down, never up
    double strength = 0;
    QColor color = Qt::black;
    bool cutOut = false; // nothing under the surface itself

    QString id() const;
    static ShadowSpec fromId(const QString& id);
};

// The shadow as a nine-patch: a small image whose middle row and column are the same all along,
// so that stretching them to any surface size leaves no seam. `border` is what stays unstretched
// on each side; `outset` is how far the image reaches beyond the surface on each side.
struct ShadowPatch {
    QSize size;
    QMargins border;
    QMargins outset;
};

ShadowPatch shadowPatch(const ShadowSpec& spec);
QImage shadowImage(const ShadowSpec& spec);

// Shadows for QML: the nine-patch geometry of a look, with the image served by an image
// provider that the first use installs on the engine. Glass is translucent, so layered
// rectangles under it would show through as edges; one image with the surface cut out does not.
class ShadowImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible: QML would then make it without create() and the provider.
    explicit ShadowImages(QObject* parent) : QObject(parent) {}
    static ShadowImages* create(QQmlEngine* engine, QJSEngine*);

    // source, the four borders (left, top, right, bottom) and the four outsets (outsetLeft, ...). A
    // radius larger than the surface allows is reduced as the surface's own corners are; a surface
    // too small for a cut-out gets a plain shadow, and an empty one none.
    Q_INVOKABLE QVariantMap patch(double radius, double spread, double offsetY, double strength,
                                  const QColor& color, bool cutOut, double width,
                                  double height) const;
};
