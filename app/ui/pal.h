#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The palette every screen takes its colours from, by role. It follows the theme mode of the
// app settings (and the system's light or dark mode under "system") and cross-fades between the
// light and dark roles over 200 ms, so bindings animate without each control animating itself.
class Pal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor selected READ selected NOTIFY changed)
    Q_PROPERTY(QColor soft READ soft NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QVariantMap scheme READ scheme NOTIFY changed)
    Q_PROPERTY(QColor success MEMBER _success CONSTANT)
    Q_PROPERTY(QColor warning MEMBER _warning CONSTANT)
    Q_PROPERTY(QColor danger MEMBER _danger CONSTANT)
    Q_PROPERTY(QColor brand MEMBER _brand CONSTANT)
    Q_PROPERTY(QColor gradientStart MEMBER _gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientEnd MEMBER _gradientEnd CONSTANT)
    Q_PROPERTY(QColor closeHover MEMBER _closeHover CONSTANT)
    // The colour of each Tone, in its order: QML colours a figure by Pal.tones[tone].
    Q_PROPERTY(QVariantList tones READ tones NOTIFY changed)

public:
    // What view-models colour figures, pills and days by; the palette turns them into colours.
    enum Tone { Muted, Accent, Good, Warn, Bad, Violet, Teal, Indigo, Faint };
    Q_ENUM(Tone)

    struct Roles {
        QColor accent, text, muted, selected, soft, card, border, background;
    };
    static const Roles lightRoles;
    static const Roles darkRoles;
    static constexpr int transitionDuration = 200;

    static Pal& instance();
    static Pal* create(QQmlEngine*, QJSEngine*);

    bool dark() const { return _dark; }
    QColor accent() const { return _shown.accent; }
    QColor text() const { return _shown.text; }
    QColor muted() const { return _shown.muted; }
    QColor selected() const { return _shown.selected; }
    QColor soft() const { return _shown.soft; }
    QColor card() const { return _shown.card; }
    QColor border() const { return _shown.border; }
    QColor background() const { return _shown.background; }
    const QVariantMap& scheme() const { return _scheme; }
    QVariantList tones() const;

    // Screenshots and tests want the final colours at once.
    void setAnimated(bool animated) { _animated = animated; }
    bool transitioning() const { return _fade.state() == QAbstractAnimation::Running; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Pal();
    void _follow();
    static bool _systemPrefersDark();

    bool _dark = false;
    bool _animated = true;
    Roles _shown = lightRoles;
    Roles _from = lightRoles;
    QVariantMap _scheme;
    QVariantAnimation _fade;

    QColor _success{0x16, 0xA3, 0x4A};
    QColor _warning{0xF5, 0x9E, 0x0B};
    QColor _danger{0xE5, 0x48, 0x4D};
    QColor _brand{0x44, 0x6D, 0xD5};
    QColor _gradientStart{0x5B, 0x73, 0xFF};
    QColor _gradientEnd{0x3D, 0x5A, 0xFE};
    QColor _closeHover{0xE8, 0x11, 0x23};
};
