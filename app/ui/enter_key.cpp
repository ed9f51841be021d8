#include "app/ui/enter_key.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Watches key events on their way to a window. Enter on a focused button is handed on as the
// Space the button already understands, so the button looks pressed while the key is down and
// clicks on release, exactly as with Space. Text fields and everything else still get Enter.
class EnterToSpace : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* window = qobject_cast<QQuickWindow*>(watched);
        QQuickItem* item = window ? window->activeFocusItem() : nullptr;
        if (!item || !item->isEnabled() || !item->inherits("QQuickAbstractButton"))
            return false;
        QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                        key->isAutoRepeat());
        QCoreApplication::sendEvent(window, &space);
        return true;
    }
};

} // namespace

void EnterKey::activateFocusedButtons()
{
    static EnterToSpace* filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new EnterToSpace(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}
