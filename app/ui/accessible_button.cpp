#include "app/ui/accessible_button.h"

#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// TextInput.Normal: the echo mode that shows the text.
constexpr int kNormalEcho = 0;

// The `Accessible` attached object of an item: a direct child that holds what QML declared
// (role, name, description, checked) and what the control itself filled in.
QObject* attachedOf(const QObject* item)
{
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

// The dialog on top of the item's window, if one is open. It takes the pointer and the keyboard,
// and a screen reader's press must not reach the window behind it either.
const QQuickItem* dialogOnTop(const QQuickItem* item)
{
    const QQuickWindow* window = item->window();
    if (!window)
        return nullptr;
    const QQuickItem* top = nullptr;
    for (const QQuickItem* layer : window->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay") && layer->isVisible())
            for (const QQuickItem* popup : layer->childItems())
                if (popup->inherits("QQuickPopupItem") && popup->isVisible())
                    top = popup; // the overlay stacks the newest last
    return top;
}

bool isWithin(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

// An item that assistive technology reads as one node, with no children of its own.
class AccessibleLeaf : public QAccessibleObject {
public:
    explicit AccessibleLeaf(QQuickItem* item) : QAccessibleObject(item) {}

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

    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const QQuickWindow* window = item()->window();
        if (!window)
            return {};
        const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
        return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QQuickItem* leaf = item();
        const QQuickWindow* window = leaf->window();
        state.invisible = !window || !window->isVisible() || !leaf->isVisible()
            || qFuzzyIsNull(leaf->opacity());
        state.disabled = !leaf->isEnabled();
        state.focusable = leaf->activeFocusOnTab() && leaf->isEnabled();
        state.focused = leaf->hasActiveFocus();
        return state;
    }

protected:
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QVariant attachedValue(const char* name) const
    {
        const QObject* attached = attachedOf(item());
        return attached ? attached->property(name) : QVariant();
    }
};

// A button is a leaf: its icon and label are what its name says.
class AccessibleButton : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    explicit AccessibleButton(QQuickItem* item) : AccessibleLeaf(item) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // A switch beside its own label declares `accessibleName`: the toolkit names a
            // control by its text once a screen reader runs, which such a switch leaves empty.
            for (const QVariant& name : {item()->property("accessibleName"),
                                         attachedValue("name"), item()->property("text")})
                if (!name.toString().isEmpty())
                    return name.toString();
            return {};
        case QAccessible::Description:
            return attachedValue("description").toString();
        default:
            return {};
        }
    }

    // A button read as something else (a tab, a check box) says so in its `accessibleRole`: the
    // toolkit sets each control's attached role back to its type's when a screen reader starts,
    // and on every control made while one runs.
    QAccessible::Role role() const override
    {
        for (const QVariant& role : {item()->property("accessibleRole"), attachedValue("role")})
            if (role.isValid() && role.toInt() != QAccessible::NoRole)
                return QAccessible::Role(role.toInt());
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleLeaf::state();
        const QQuickItem* button = item();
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
        // The toolkit's buttons leave the attached object's press unanswered: a screen reader's
        // press is a click, with the toggle a checkable button makes of one.
        QQuickItem* button = item();
        if (name != pressAction() || !button->isEnabled())
            return;
        if (const QQuickItem* dialog = dialogOnTop(button); dialog && !isWithin(button, dialog))
            return;
        if (button->property("checkable").toBool())
            QMetaObject::invokeMethod(button, "toggle");
        QMetaObject::invokeMethod(button, "clicked");
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A field that holds a secret. The toolkit's own description of a password field drops the
// field's name and hands its text, typed or loaded, in clear to any program that asks. This one
// has the name and the password role, and no text to read: no value, no text interface.
class AccessibleSecretField : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    explicit AccessibleSecretField(QQuickItem* item) : AccessibleLeaf(item) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // The toolkit empties a password field's attached name: the field carries its own.
            for (const QString& name : {item()->property("accessibleName").toString(),
                                        attachedValue("name").toString(),
                                        item()->property("placeholderText").toString()})
                if (!name.isEmpty())
                    return name;
            return {};
        case QAccessible::Description:
            return attachedValue("description").toString();
        default:
            return {};
        }
    }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleLeaf::state();
        state.passwordEdit = true;
        state.editable = !item()->property("readOnly").toBool();
        state.focusable = item()->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {setFocusAction()}; }

    void doAction(const QString& name) override
    {
        if (name == setFocusAction())
            item()->forceActiveFocus(Qt::OtherFocusReason);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A text field is secret while it hides its text, and also when it is marked as sensitive: it
// keeps this description while its eye button shows the password.
bool isSecretField(const QQuickItem* item)
{
    if (!item->inherits("QQuickTextInput"))
        return false;
    const int echo = item->property("echoMode").toInt();
    const int hints = item->property("inputMethodHints").toInt();
    return echo != kNormalEcho || (hints & Qt::ImhSensitiveData);
}

QAccessibleInterface* describe(const QString&, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item)
        return nullptr;
    if (item->inherits("QQuickAbstractButton"))
        return new AccessibleButton(item);
    if (isSecretField(item))
        return new AccessibleSecretField(item);
    return nullptr;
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
    QAccessible::installFactory(describe);
}
