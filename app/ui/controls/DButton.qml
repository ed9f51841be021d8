import QtQuick
import Vantiro

// The page family's button in four kinds; `compact` for dense rows. An empty label gives an
// icon-only button (set `accessibleName` then).
ButtonBase {
    id: root

    enum Kind { Primary, Soft, Danger, Ghost }

    property int kind: DButton.Kind.Primary
    property bool compact: false

    implicitHeight: compact ? 36 : 44
    radius: compact ? 12 : 14
    padding: compact ? 14 : 20
    fontSize: compact ? 13.5 : 14.5
    gradientFill: kind === DButton.Kind.Primary
    glow: kind === DButton.Kind.Primary && !Pal.dark ? Pal.gradientEnd : "transparent"
    foreground: kind === DButton.Kind.Primary ? "white"
        : kind === DButton.Kind.Soft ? Pal.text
        : kind === DButton.Kind.Danger ? Pal.danger : Pal.muted
    fill: kind === DButton.Kind.Soft ? Qt.rgba(Pal.soft.r, Pal.soft.g, Pal.soft.b, 0.85)
        : kind === DButton.Kind.Danger ? (Pal.dark ? "#3A1A1C" : "#FDE8E8")
        : "transparent"
    hoverFill: kind === DButton.Kind.Ghost ? Pal.soft
        : kind === DButton.Kind.Soft ? Pal.soft : fill
}
