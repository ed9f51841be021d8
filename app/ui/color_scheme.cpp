/*
 * Builds a colour scheme from one seed colour. lch converts the seed from sRGB to CIELAB
 * lightness, chroma and hue under a D65 white. fromSeed derives six hue and chroma palettes from
 * that. tone turns a palette and a tone, taken as CIELAB lightness, back into an sRGB colour,
 * reducing chroma where sRGB cannot show it. Each role in the table then gets either its light
 * tone or its dark tone.
 */
#include "app/ui/color_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// These are the CIE constants where the lightness curve switches between its cube-root part and
// its linear part.
constexpr double epsilon = 216.0 / 24389.0;
constexpr double kappa = 24389.0 / 27.0;
// The D65 reference white in XYZ, which scales the channels to and from white-relative values.
constexpr std::array<double, 3> whiteD65{0.95047, 1.0, 1.08883};

// The sRGB transfer curve, from encoded channel to linear light; fromLinear inverts it.
double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labFInverse(double f)
{
    const double cube = f * f * f;
    return cube > epsilon ? cube : (116.0 * f - 16.0) / kappa;
}

// Linear sRGB of a CIELAB colour; may lie outside 0..1 when the colour is out of gamut.
std::array<double, 3> linearRgbOf(double l, double a, double b)
{
    const double fy = (l + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    const double x = labFInverse(fx) * whiteD65[0];
    // Below L* = 8 (kappa times epsilon), Y follows the linear part, L divided by kappa.
    const double y = (l > kappa * epsilon ? fy * fy * fy : l / kappa) * whiteD65[1];
    const double z = labFInverse(fz) * whiteD65[2];
    // The standard XYZ-to-linear-sRGB matrix for a D65 white.
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
            -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

bool inGamut(const std::array<double, 3>& rgb)
{
    // The small tolerance keeps round-off at the gamut's edge from counting as out of gamut.
    return std::all_of(rgb.begin(), rgb.end(), [](double c) { return c >= -1e-4 && c <= 1.0001; });
}

struct Palette {
    double hue;
    double chroma;
    // The tone is used as CIELAB lightness, so equal tones have equal lightness across palettes.
    QColor at(double t) const { return ColorScheme::tone(hue, chroma, t); }
};

} // namespace

QColor ColorScheme::tone(double hue, double chroma, double tone)
{
    const double radians = hue * std::numbers::pi / 180.0;
    auto rgbAt = [&](double c) {
        return linearRgbOf(tone, c * std::cos(radians), c * std::sin(radians));
    };
    // Lightness is the role's contract (contrast), so chroma gives way when sRGB cannot hold both.
    double low = 0.0;
    double high = chroma;
    // Bisection between 0 and the asked chroma: 20 halvings narrow a chroma of 48 to under 0.0001,
    // with low always in gamut.
    if (!inGamut(rgbAt(high))) {
        for (int i = 0; i < 20; ++i) {
            const double mid = (low + high) / 2.0;
            (inGamut(rgbAt(mid)) ? low : high) = mid;
        }
        // The largest chroma found in gamut is used.
        high = low;
    }
    const auto rgb = rgbAt(high);
    // The inner clamp guards the transfer curve against out-of-range linear values; the outer one
    // guards against round-off.
    auto channel = [](double c) { return std::clamp(fromLinear(std::clamp(c, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])));
}

ColorScheme::Lch ColorScheme::lch(const QColor& color)
{
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    // The XYZ values are divided by the white point, so labF receives values relative to white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / whiteD65[0];
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / whiteD65[1];
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / whiteD65[2];
    const double l = 116.0 * labF(y) - 16.0;
    const double a = 500.0 * (labF(x) - labF(y));
    const double bb = 200.0 * (labF(y) - labF(z));
    // atan2 yields -180..180 degrees, which is shifted into 0..360.
    double h = std::atan2(bb, a) * 180.0 / std::numbers::pi;
    if (h < 0)
        h += 360.0;
    return {l, std::hypot(a, bb), h};
}

ColorScheme ColorScheme::fromSeed(const QColor& seed, bool dark)
{
    const Lch s = lch(seed);
    // The primary's chroma is at least 48, so a dull seed still gives a coloured primary.
    const Palette primary{s.h, std::max(s.c, 48.0)};
    const Palette secondary{s.h, 16.0};
    // fmod keeps the shifted hue under 360: a seed hue of 330 gives a tertiary hue of 30.
    const Palette tertiary{std::fmod(s.h + 60.0, 360.0), 24.0};
    const Palette neutral{s.h, 4.0};
    const Palette neutralVariant{s.h, 8.0};
    // The error palette ignores the seed, so error colours stay the same across seeds.
    const Palette error{25.0, 84.0};

    // Tones per role: {light, dark}.
    struct Role {
        const char* name;
        // The role holds a reference to one of the palettes above, so the table is valid only
        // inside this function.
        const Palette& palette;
        double light;
        double dark;
    };
    const Role table[] = {
        {"primary", primary, 40, 80},          {"onPrimary", primary, 100, 20},
        {"primaryContainer", primary, 90, 30}, {"onPrimaryContainer", primary, 10, 90},
        {"secondary", secondary, 40, 80},      {"onSecondary", secondary, 100, 20},
        {"secondaryContainer", secondary, 90, 30},
        {"onSecondaryContainer", secondary, 10, 90},
        {"tertiary", tertiary, 40, 80},        {"onTertiary", tertiary, 100, 20},
        {"tertiaryContainer", tertiary, 90, 30},
        {"onTertiaryContainer", tertiary, 10, 90},
        {"error", error, 40, 80},              {"onError", error, 100, 20},
        {"errorContainer", error, 90, 30},     {"onErrorContainer", error, 10, 90},
        {"background", neutral, 99, 10},       {"onBackground", neutral, 10, 90},
        {"surface", neutral, 99, 10},          {"onSurface", neutral, 10, 90},
        {"surfaceVariant", neutralVariant, 90, 30},
        {"onSurfaceVariant", neutralVariant, 30, 80},
        {"outline", neutralVariant, 50, 60},   {"outlineVariant", neutralVariant, 80, 30},
        {"inverseSurface", neutral, 20, 90},   {"onInverseSurface", neutral, 95, 20},
        {"inversePrimary", primary, 80, 40},
    };
    ColorScheme scheme;
    // Every role is filled from its own palette at the tone for the chosen mode; roles sharing a
    // palette differ only in tone.
    for (const Role& role : table)
        scheme._roles.insert(QString::fromLatin1(role.name),
                             role.palette.at(dark ? role.dark : role.light));
    return scheme;
}
