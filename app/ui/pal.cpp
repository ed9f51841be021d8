/*
 * Holds the app's colour roles in one process-wide object shared by every QML engine. It picks
 * light or dark from the app setting or, in system mode, from the platform, re-checking on setting
 * changes and application palette or theme events. A switch rebuilds the seed-based scheme and
 * fades the shown roles towards the target set.
 */
#include "app/ui/pal.h"

#include "app/session/app_settings.h"
#include "app/ui/color_scheme.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>
#include <QSettings>

namespace {

const QColor seedColor{0x44, 0x6D, 0xD5};

QColor mix(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
                            lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

Pal::Roles mix(const Pal::Roles& a, const Pal::Roles& b, double t)
{
    // This positional list must keep the fields' declaration order, or colours land in the wrong
    // roles.
    return {mix(a.accent, b.accent, t),     mix(a.text, b.text, t),
            mix(a.muted, b.muted, t),       mix(a.selected, b.selected, t),
            mix(a.soft, b.soft, t),         mix(a.card, b.card, t),
            mix(a.border, b.border, t),     mix(a.background, b.background, t)};
}

} // namespace

const Pal::Roles Pal::lightRoles{QColor(0x3D, 0x5A, 0xFE), QColor(0x11, 0x18, 0x27),
                                 QColor(0x6B, 0x72, 0x80), QColor(0xE8, 0xEC, 0xFF),
                                 QColor(0xED, 0xF0, 0xF7), QColor(Qt::white),
                                 QColor(0xE6, 0xEA, 0xF2), QColor(0xF4, 0xF6, 0xFB)};
const Pal::Roles Pal::darkRoles{QColor(0x8C, 0x9B, 0xFF), QColor(0xF2, 0xF4, 0xF8),
                                QColor(0x9A, 0xA3, 0xB5), QColor(0x23, 0x2A, 0x4D),
                                QColor(0x1F, 0x24, 0x30), QColor(0x17, 0x1B, 0x26),
                                QColor(0x26, 0x2C, 0x3B), QColor(0x0D, 0x10, 0x18)};

Pal& Pal::instance()
{
    static Pal* pal = new Pal; // lives with the process; engines come and go
    return *pal;
}

Pal* Pal::create(QQmlEngine*, QJSEngine*)
{
    Pal* pal = &instance();
    // The engine must not delete the shared instance when it is torn down.
    QJSEngine::setObjectOwnership(pal, QJSEngine::CppOwnership);
    return pal;
}

Pal::Pal()
{
    _fade.setStartValue(0.0);
    _fade.setEndValue(1.0);
    _fade.setDuration(transitionDuration);
    _fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Each step blends from the roles captured at the switch to the current target.
        _shown = mix(_from, _dark ? darkRoles : lightRoles, value.toDouble());
        emit changed();
    });
    connect(&AppSettings::instance(), &AppSettings::changed, this, &Pal::_follow);
    if (qApp)
        qApp->installEventFilter(this);
    _dark = AppSettings::instance().themeMode() == AppSettings::dark
        || (AppSettings::instance().themeMode() == AppSettings::system && _systemPrefersDark());
    _shown = _dark ? darkRoles : lightRoles;
    _scheme = ColorScheme::fromSeed(seedColor, _dark).roles();
}

bool Pal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        _follow();
    return QObject::eventFilter(watched, event);
}

void Pal::_follow()
{
    const int mode = AppSettings::instance().themeMode();
    const bool dark = mode == AppSettings::dark
        || (mode == AppSettings::system && _systemPrefersDark());
    // Repeated events that resolve to the same theme do nothing.
    if (dark == _dark)
        return;
    _dark = dark;
    _scheme = ColorScheme::fromSeed(seedColor, dark).roles();
    _fade.stop();
    // Starting from what is on screen keeps a switch back during a fade from jumping.
    _from = _shown;
    if (_animated) {
        _fade.start();
    } else {
        _shown = dark ? darkRoles : lightRoles;
    }
    // Emitted even when fading, because the scheme has already changed.
    emit changed();
}

bool Pal::_systemPrefersDark()
{
#ifdef Q_OS_WIN
    // Qt 6.4 does not report the app mode itself; Windows keeps it in the user's registry.
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                       "Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid())
        return light.toInt() == 0;
#endif
    // A window colour below mid lightness counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QVariantList Pal::tones() const
{
    static const QColor violet(0x8B, 0x5C, 0xF6);
    static const QColor teal(0x0E, 0xA5, 0xA4);
    static const QColor indigo(0x63, 0x66, 0xF1);
    // Nine colours in fixed order; the first two and the last follow the shown roles and fade with
    // the theme.
    return {_shown.muted, _shown.accent, _success, _warning, _danger, violet, teal, indigo,
            _shown.soft};
}
