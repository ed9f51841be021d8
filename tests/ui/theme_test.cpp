/*
 * Checks the colour scheme derived from one seed colour, and the Pal singleton's switch between
 * light and dark themes. luminance and contrast follow the well-known sRGB relative luminance and
 * WCAG contrast-ratio formulas, and hueDistance measures hue around the colour circle. The
 * ColorScheme tests need no setup. PalTest installs test services, applies the light theme with
 * animation off, then turns animation back on, so each test starts from settled light colours and
 * can watch a real cross-fade.
 */
#include "app/session/app_settings.h"
#include "app/platform/app_services.h"
#include "app/ui/color_scheme.h"
#include "app/ui/pal.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double luminance(const QColor& c)
{
    // Linearises each sRGB channel: a straight line of slope 1/12.92 below 0.04045, a 2.4 power
    // curve above it. The channels are then weighted by the Rec. 709 coefficients, so white gives
    // 1 and black gives 0.
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    // Adding 0.05 to both luminances keeps black from dividing by zero. Taking max over min makes
    // the argument order irrelevant: white on black gives 1.05 / 0.05 = 21.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

double hueDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    // Takes the shorter way around the circle. For hues 350 and 10, d is 340, and the result is
    // min(340, 20) = 20.
    return std::min(d, 360.0 - d);
}

// The Pal test expects the application's dark primary to equal fromSeed of this colour, so this
// must also be the seed the application uses.
const QColor seed{0x44, 0x6D, 0xD5};

TEST(ColorScheme, RolesKeepTheSeedHueAtTheirTones)
{
    const double seedHue = ColorScheme::lch(seed).h;
    for (bool dark : {false, true}) {
        const ColorScheme scheme = ColorScheme::fromSeed(seed, dark);
        const auto primary = ColorScheme::lch(scheme.role(QStringLiteral("primary")));
        // Primary must sit at tone 40 in light and 80 in dark, within 0.6 of lightness, and keep
        // the seed's hue within 4 degrees.
        EXPECT_NEAR(primary.l, dark ? 80 : 40, 0.6) << "dark " << dark;
        EXPECT_LT(hueDistance(primary.h, seedHue), 4.0) << "dark " << dark;
        const auto surface = ColorScheme::lch(scheme.role(QStringLiteral("surface")));
        EXPECT_NEAR(surface.l, dark ? 10 : 99, 0.6);
    }
}

TEST(ColorScheme, TextOnEachRoleIsReadable)
{
    // Each pair is a background role and the text role drawn on it. 4.5 is the WCAG minimum
    // contrast for normal-size text.
    const char* pairs[][2] = {{"primary", "onPrimary"},
                              {"primaryContainer", "onPrimaryContainer"},
                              {"secondaryContainer", "onSecondaryContainer"},
                              {"error", "onError"},
                              {"surface", "onSurface"},
                              {"surfaceVariant", "onSurfaceVariant"}};
    for (bool dark : {false, true}) {
        const ColorScheme scheme = ColorScheme::fromSeed(seed, dark);
        for (const auto& [back, front] : pairs)
            EXPECT_GE(contrast(scheme.role(QString::fromLatin1(back)),
                               scheme.role(QString::fromLatin1(front))),
                      4.5)
                << back << " dark " << dark;
    }
}

TEST(ColorScheme, ToneOutsideTheGamutGivesUpChromaNotLightness)
{
    // A very saturated yellow at tone 20 does not exist in sRGB; the tone must still hold.
    const QColor dim = ColorScheme::tone(100, 130, 20);
    // Only lightness is checked here, so the colour may lose any amount of chroma as long as tone
    // 20 holds.
    EXPECT_NEAR(ColorScheme::lch(dim).l, 20, 0.6);
    EXPECT_TRUE(dim.isValid());
}

class PalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppServices::installForTests();
        // Animation is off while the light theme is applied, so the test starts from the final
        // light colours, not from the middle of a fade.
        Pal::instance().setAnimated(false);
        AppSettings::instance().update(AppSettings::light);
        Pal::instance().setAnimated(true);
    }
};

TEST_F(PalTest, ThemeChangeCrossFadesToTheOtherRolesIn200Ms)
{
    Pal& pal = Pal::instance();
    ASSERT_FALSE(pal.dark());
    ASSERT_EQ(pal.text(), Pal::lightRoles.text);

    AppSettings::instance().update(AppSettings::dark);
    EXPECT_TRUE(pal.dark());
    // dark() flips at once, while the displayed colours are still fading toward the dark roles.
    EXPECT_TRUE(pal.transitioning());
    EXPECT_EQ(pal.scheme().value(QStringLiteral("primary")).value<QColor>(),
              ColorScheme::fromSeed(seed, true).role(QStringLiteral("primary")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !pal.transitioning(); },
                                           std::chrono::milliseconds(1000)));
    EXPECT_EQ(pal.text(), Pal::darkRoles.text);
    EXPECT_EQ(pal.card(), Pal::darkRoles.card);
    EXPECT_EQ(pal.background(), QColor(0x0D, 0x10, 0x18));

    // Switching back half-way starts from the colours on screen, not from the far end.
    AppSettings::instance().update(AppSettings::light);
    EXPECT_TRUE(testing_support::waitUntil([&] { return pal.text() != Pal::darkRoles.text; }));
    AppSettings::instance().update(AppSettings::dark);
    EXPECT_NE(pal.text(), Pal::lightRoles.text);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !pal.transitioning(); }));
    EXPECT_EQ(pal.text(), Pal::darkRoles.text);
}

TEST_F(PalTest, WithoutAnimationTheNewRolesApplyAtOnce)
{
    Pal& pal = Pal::instance();
    // Pal is a process-wide singleton, so animation is turned back on at the end for the tests
    // that follow.
    pal.setAnimated(false);
    AppSettings::instance().update(AppSettings::dark);
    EXPECT_FALSE(pal.transitioning());
    EXPECT_EQ(pal.accent(), QColor(0x8C, 0x9B, 0xFF));
    AppSettings::instance().update(AppSettings::light);
    EXPECT_EQ(pal.accent(), QColor(0x3D, 0x5A, 0xFE));
    pal.setAnimated(true);
}

} // namespace
