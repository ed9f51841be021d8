#include "app/ui/controls/shadow_images.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Look {
    const char* name;
    ShadowSpec spec;
};

// The looks the controls use, and the corner cases of the geometry.
const Look kLooks[] = {
    {"glass light", {24, 32, 14, 0.045, Qt::black, true}},
    {"glass dark", {24, 32, 14, 0.18, Qt::black, true}},
    {"card", {20, 10, 4, 0.05, Qt::black, false}},
    {"button glow", {12, 12, 6, 0.2, QColor(80, 90, 240), false}},
    {"segment", {9, 4, 1, 0.05, Qt::black, false}},
    {"offset beyond spread", {16, 6, 10, 0.3, Qt::black, false}},
    {"square, strong", {0, 16, 0, 1.0, Qt::black, false}},
    {"glass, offset beyond the corners", {4, 10, 8, 0.3, Qt::black, true}},
    {"translucent colour", {10, 8, 2, 0.5, QColor(0, 0, 0, 128), false}},
};

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// Where the surface sits in the image of a look.
QRect surfaceIn(const ShadowSpec& spec)
{
    const ShadowPatch patch = shadowPatch(spec);
    return QRect(QPoint(0, 0), patch.size).marginsRemoved(patch.outset);
}

} // namespace

// The middle row and column are stretched to the surface's size: any difference along them
// would show as a seam or a smear on every panel.
TEST(ShadowImages, StretchedMiddleIsTheSameAllAlong)
{
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        const ShadowPatch patch = shadowPatch(look.spec);
        const QImage image = shadowImage(look.spec);
        ASSERT_EQ(image.size(), patch.size);
        const int left = patch.border.left();
        const int right = image.width() - patch.border.right();
        const int top = patch.border.top();
        const int bottom = image.height() - patch.border.bottom();
        ASSERT_LT(left, right);
        ASSERT_LT(top, bottom);
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x < right; ++x)
                ASSERT_EQ(image.pixel(x, y), image.pixel(left, y)) << x << "," << y;
        for (int x = 0; x < image.width(); ++x)
            for (int y = top; y < bottom; ++y)
                ASSERT_EQ(image.pixel(x, y), image.pixel(x, top)) << x << "," << y;
    }
}

// Layers of a fixed opacity end in steps the eye reads as edges; a smooth falloff changes by
// little from one pixel to the next and reaches nothing at the image's rim.
TEST(ShadowImages, FallsOffWithoutSteps)
{
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        const ShadowSpec& spec = look.spec;
        const QImage image = shadowImage(spec);
        // A cut-out ends at the surface's rim on purpose.
        const QRect rim = spec.cutOut ? surfaceIn(spec) : QRect();
        const int darkest = qRound(255 * spec.strength * spec.color.alphaF());
        // The steepest slope of the blurred edge, with a unit of rounding on top.
        const int step = int(std::ceil(255 * spec.strength * 0.85 / spec.spread)) + 1;
        int seen = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int a = alphaAt(image, x, y);
                seen = std::max(seen, a);
                if (rim.contains(x, y))
                    continue;
                if (x > 0 && !rim.contains(x - 1, y)) {
                    ASSERT_LE(std::abs(a - alphaAt(image, x - 1, y)), step) << x << "," << y;
                }
                if (y > 0 && !rim.contains(x, y - 1)) {
                    ASSERT_LE(std::abs(a - alphaAt(image, x, y - 1)), step) << x << "," << y;
                }
            }
            EXPECT_LE(alphaAt(image, 0, y), 1);
            EXPECT_LE(alphaAt(image, image.width() - 1, y), 1);
        }
        for (int x = 0; x < image.width(); ++x)
            EXPECT_LE(alphaAt(image, x, image.height() - 1), 1);
        // As dark as `strength` says where the surface is deep enough to hide the full shade.
        EXPECT_LE(seen, darkest + 1);
        if (spec.radius >= spec.spread) {
            EXPECT_GE(seen, darkest - 1);
        }
    }
}

// Glass lets the backdrop through: the shadow must stop at the surface's rim, with the rim
// itself still shaded so that no light seam opens.
TEST(ShadowImages, CutOutLeavesTheSurfaceClear)
{
    for (const Look& look : kLooks) {
        if (!look.spec.cutOut)
            continue;
        SCOPED_TRACE(look.name);
        const QImage image = shadowImage(look.spec);
        const QRect surface = surfaceIn(look.spec);
        const int r = look.spec.radius;
        // Well inside, away from the rounded corners.
        for (int y = surface.top() + 2; y <= surface.bottom() - 2; ++y)
            for (int x = surface.left() + r + 2; x <= surface.right() - r - 2; ++x)
                ASSERT_EQ(alphaAt(image, x, y), 0) << x << "," << y;
        const int middle = surface.center().x();
        EXPECT_GT(alphaAt(image, middle, surface.bottom()), 0);
        EXPECT_GT(alphaAt(image, middle, surface.bottom() + 1), 0);
    }
}

// Whatever the surface's size, the image's borders fit it: overlapping borders would squash
// the corners. A surface too small for a cut-out still gets a shadow.
TEST(ShadowImages, PatchFitsEverySurface)
{
    struct Case {
        double radius, width, height;
        bool cutOut;
        bool expectCutOut;
    };
    const Case cases[] = {
        {24, 256, 774, true, true},  {24, 60, 62, true, false},  {24, 60, 63, true, true},
        {18, 120, 36, false, false}, {50, 30, 20, false, false}, {0.5, 3, 3, true, false},
    };
    const ShadowImages images(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QVariantMap p =
            images.patch(c.radius, 32, 14, 0.1, Qt::black, c.cutOut, c.width, c.height);
        const QString source = p.value(QStringLiteral("source")).toString();
        ASSERT_TRUE(source.startsWith(QStringLiteral("image://vantiro-shadow/")));
        const ShadowSpec spec = ShadowSpec::fromId(source.section(u'/', 3));
        EXPECT_EQ(spec.cutOut, c.expectCutOut);
        const auto value = [&](const char* key) { return p.value(QLatin1String(key)).toDouble(); };
        const double drawnWidth = c.width + value("outsetLeft") + value("outsetRight");
        const double drawnHeight = c.height + value("outsetTop") + value("outsetBottom");
        EXPECT_GE(drawnWidth - value("left") - value("right"), 0);
        EXPECT_GE(drawnHeight - value("top") - value("bottom"), 0);
    }
    EXPECT_TRUE(images.patch(24, 32, 14, 0.1, Qt::transparent, true, 100, 100)
                    .value(QStringLiteral("source"))
                    .toString()
                    .isEmpty());
}
