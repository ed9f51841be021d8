#include "app/ui/ui_engine.h"

#include "app/ui/accessible_button.h"
#include "app/ui/enter_key.h"

#include <QQmlEngine>
#include <QQuickStyle>

void VantiroUi::configure(QQmlEngine& engine)
{
    // Material colours dialogs, switches and pickers from the scheme of the palette. The style
    // is process-wide and fixed once the first engine imported the controls.
    const QString material = QStringLiteral("Material");
    if (QQuickStyle::name() != material)
        QQuickStyle::setStyle(material);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    EnterKey::activateFocusedButtons();
    AccessibleButtons::install();
}
