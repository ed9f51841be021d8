#include "app/ui/ui_engine.h"

#include <QQmlEngine>
#include <QQuickStyle>

void VantiroUi::configure(QQmlEngine& engine)
{
    // Material colours dialogs, switches and pickers from the scheme of the palette.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}
