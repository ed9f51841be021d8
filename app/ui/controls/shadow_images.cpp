#include "app/ui/controls/shadow_images.h"

#include <QQmlEngine>
#include <QQuickImageProvider>

#include <algorithm>
#include <cmath>

namespace {

const QString kProvider = QStringLiteral("vantiro-shadow");
// The stretched middle: a few equal pixels, so that smooth sampling at its ends stays in them.
constexpr int kMiddle = 4;

// Signed distance from (x, y) to a rounded box: negative inside.
double roundedBoxDistance(double x, double y, const QRectF& box, double radius)
{
    const double qx = std::abs(x - box.center().x()) - (box.width() / 2 - radius);
    const double qy = std::abs(y - box.center().y()) - (box.height() / 2 - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// The edge of the shape blurred as a Gaussian would blur it (half strength at the edge), cut
// off at `spread` beyond it and rescaled so that the cut-off is at zero: no step anywhere for the
// eye to read as an edge.
double falloff(double distance, int spread)
{
    if (spread <= 0)
        return std::clamp(0.5 - distance, 0.0, 1.0);
    const double sigma = spread / 2.0;
    const auto blurred = [&](double d) { return 0.5 * std::erfc(d / (sigma * std::sqrt(2.0))); };
    const double end = blurred(spread);
    return std::max(0.0, (blurred(distance) - end) / (1 - end));
}

class ShadowProvider final : public QQuickImageProvider {
public:
    ShadowProvider() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        QImage image = shadowImage(ShadowSpec::fromId(id));
        if (size)
            *size = image.size();
        return image;
    }
};

} // namespace

QString ShadowSpec::id() const
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(radius)
        .arg(spread)
        .arg(offsetY)
        .arg(strength, 0, 'f', 4)
        .arg(color.name(QColor::HexArgb).mid(1))
        .arg(cutOut ? 1 : 0);
}

ShadowSpec ShadowSpec::fromId(const QString& id)
{
    const QStringList parts = id.split(u'/');
    ShadowSpec spec;
    if (parts.size() != 6)
        return spec;
    spec.radius = std::clamp(parts[0].toInt(), 0, 512);
    spec.spread = std::clamp(parts[1].toInt(), 0, 512);
    spec.offsetY = std::clamp(parts[2].toInt(), 0, 512);
    spec.strength = std::clamp(parts[3].toDouble(), 0.0, 1.0);
    spec.color = QColor(QLatin1Char('#') + parts[4]);
    spec.cutOut = parts[5] == QStringLiteral("1");
    return spec;
}

ShadowPatch shadowPatch(const ShadowSpec& spec)
{
    const int r = spec.radius;
    const int s = spec.spread;
    const int oy = spec.offsetY;
    const int above = std::max(0, s - oy);
    ShadowPatch patch;
    patch.outset = QMargins(s, above, s, oy + s);
    // The unstretched rows must hold the corners of both the surface and the shadow, which sits
    // `offsetY` lower; with a cut-out the surface's lower corners reach into the shadow's band.
    const int lowerBorder = r + s + (spec.cutOut ? oy : 0);
    patch.border = QMargins(s + r, above + oy + r, s + r, lowerBorder);
    patch.size = QSize(2 * (s + r) + kMiddle, above + oy + r + kMiddle + lowerBorder);
    return patch;
}

QImage shadowImage(const ShadowSpec& spec)
{
    const ShadowPatch patch = shadowPatch(spec);
    QImage image(patch.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The surface as drawn in the image: just big enough for the middle to lie between corners.
    const QMargins& out = patch.outset;
    const QRectF surface(out.left(), out.top(), patch.size.width() - out.left() - out.right(),
                         patch.size.height() - out.top() - out.bottom());
    const QRectF shape = surface.translated(0, spec.offsetY);
    const double darkest = spec.strength * spec.color.alphaF();
    const double r = spec.radius;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // Deeper inside than the corners reach, both stay as they are at that depth: the
            // stretched middle of the image is then the same all along.
            const double inShape = std::max(roundedBoxDistance(px, py, shape, r), -r);
            double alpha = darkest * falloff(inShape, spec.spread);
            // The surface's own anti-aliased rim keeps a pixel of shadow under it, so that no
            // light seam opens between the two.
            if (spec.cutOut) {
                const double inSurface = std::max(roundedBoxDistance(px, py, surface, r), -r);
                alpha *= std::clamp(inSurface + 2, 0.0, 1.0);
            }
            line[x] = qPremultiply(qRgba(spec.color.red(), spec.color.green(), spec.color.blue(),
                                         qRound(alpha * 255)));
        }
    }
    return image;
}

ShadowImages* ShadowImages::create(QQmlEngine* engine, QJSEngine*)
{
    if (!engine->imageProvider(kProvider))
        engine->addImageProvider(kProvider, new ShadowProvider);
    return new ShadowImages(nullptr);
}

QVariantMap ShadowImages::patch(double radius, double spread, double offsetY, double strength,
                                const QColor& color, bool cutOut, double width, double height) const
{
    const bool visible = width > 0 && height > 0 && strength > 0 && color.alpha() > 0;
    ShadowSpec spec;
    spec.radius =
        int(std::floor(std::clamp(radius, 0.0, std::max(0.0, std::min(width, height)) / 2)));
    spec.spread = std::max(0, qRound(spread));
    spec.offsetY = std::max(0, qRound(offsetY));
    spec.strength = strength;
    spec.color = color;
    // The cut-out's shaded rim must fit within the corners, and the surface must leave room for
    // the middle between the corners of both the surface and its lower shadow.
    spec.cutOut = cutOut && spec.radius >= 2 && width >= 2 * spec.radius + 1 &&
                  height >= 2 * spec.radius + spec.offsetY + 1;
    const ShadowPatch p = shadowPatch(spec);
    const QString source =
        visible ? QStringLiteral("image://") + kProvider + u'/' + spec.id() : QString();
    return {
        {QStringLiteral("source"), source},
        {QStringLiteral("left"), p.border.left()},
        {QStringLiteral("top"), p.border.top()},
        {QStringLiteral("right"), p.border.right()},
        {QStringLiteral("bottom"), p.border.bottom()},
        {QStringLiteral("outsetLeft"), p.outset.left()},
        {QStringLiteral("outsetTop"), p.outset.top()},
        {QStringLiteral("outsetRight"), p.outset.right()},
        {QStringLiteral("outsetBottom"), p.outset.bottom()},
    };
}
