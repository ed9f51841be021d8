#include "app/ui/accessible_button.h"

#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The `Accessible` attached object of an item: a direct child that holds what QML declared
// (role, name, description, checked) and what the control itself filled in.
QObject* attachedOf(const QObject* item)
{
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

class AccessibleButton : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit AccessibleButton(QQuickItem* item) : QAccessibleObject(item) {}

    QWindow* window() const override { return item()->window(); }

    QAccessibleInterface* parent() const override
    {
        QQuickWindow* window = item()->window();
        QQuickItem* content = window ? window->contentItem() : nullptr;
        QQuickItem* up = item()->parentItem();
        while (up && up != content && !attachedOf(up))
            up = up->parentItem();
        if (!up)
            return nullptr;
        return up == content ? QAccessible::queryAccessibleInterface(window)
                             : QAccessible::queryAccessibleInterface(up);
    }

    // A button is a leaf: its icon and label are what its name says.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return attachedValue("name").toString();
        case QAccessible::Description:
            return attachedValue("description").toString();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const QQuickWindow* window = item()->window();
        if (!window)
            return {};
        const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
        return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    QAccessible::Role role() const override
    {
        const QVariant role = attachedValue("role");
        return role.isValid() && role.toInt() != QAccessible::NoRole
            ? QAccessible::Role(role.toInt())
            : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickItem* button = item();
        const QQuickWindow* window = button->window();
        state.invisible = !window || !window->isVisible() || !button->isVisible()
            || qFuzzyIsNull(button->opacity());
        state.disabled = !button->isEnabled();
        state.focusable = button->activeFocusOnTab() && button->isEnabled();
        state.focused = button->hasActiveFocus();
        state.pressed = button->property("pressed").toBool();
        state.checkable = button->property("checkable").toBool()
            || role() == QAccessible::RadioButton || role() == QAccessible::CheckBox;
        state.checked = button->property("checked").toBool() || attachedValue("checked").toBool();
        state.selected = attachedValue("selected").toBool();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!item()->isEnabled())
            return {};
        return {pressAction()};
    }

    void doAction(const QString& name) override
    {
        // The control answers the attached object's press as it answers a click.
        if (name == pressAction() && item()->isEnabled())
            if (QObject* attached = attachedOf(item()))
                QMetaObject::invokeMethod(attached, "pressAction");
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QVariant attachedValue(const char* name) const
    {
        const QObject* attached = attachedOf(item());
        return attached ? attached->property(name) : QVariant();
    }
};

QAccessibleInterface* describeButton(const QString&, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !item->inherits("QQuickAbstractButton"))
        return nullptr;
    return new AccessibleButton(item);
}

} // namespace

void AccessibleButtons::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The toolkit adds its own factory with its first window, and the factory added last is
    // asked first: a window made and dropped here puts ours in front of it.
    { QQuickWindow first; }
    QAccessible::installFactory(describeButton);
}
