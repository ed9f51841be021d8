// What assistive technology finds in the main window: read through QAccessibleInterface, the
// same interface the platform bridges (AT-SPI, UI Automation) read, not through QML properties.

#include "app/desktop/desktop_scope.h"
#include "app/desktop/desktop_shell.h"
#include "app/platform/app_services.h"
#include "app/ui/ui_engine.h"
#include "tests/support/run_task.h"
#include "tests/ui/shell_fixture.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using testing_support::runEventsFor;
using testing_support::waitUntil;

namespace {

struct Node {
    QAccessible::Role role;
    QString name;
    QString description;
    QAccessible::State state;
};

// The nodes a screen reader can reach: everything below the window that is not hidden.
void collect(QAccessibleInterface* node, std::vector<Node>& out, int depth = 0)
{
    if (!node || depth > 80)
        return;
    const QAccessible::State state = node->state();
    if (state.invisible)
        return;
    out.push_back({node->role(), node->text(QAccessible::Name),
                   node->text(QAccessible::Description), state});
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out, depth + 1);
}

class AccessibilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // As a platform bridge does when a screen reader is running: controls only publish
        // their roles and states while accessibility is active.
        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
        QAccessible::setActive(true);
    }

    AccessibilityTest() { fixture.reset(); }

    ~AccessibilityTest() override
    {
        engine.reset();
        // Deleted windows go with the next turns of the event loop.
        runEventsFor(std::chrono::milliseconds(50));
    }

    void openWindow(const std::function<bool(DeviceSession&)>& settled)
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        VantiroUi::configure(*engine);
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Vantiro/VantiroApp.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        ASSERT_NE(window, nullptr);
        window->resize(1366, 840);
        window->show();
        controller = DesktopScope::of(engine.get())->controller();
        shell = window->findChild<DesktopShellModel*>();
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(waitUntil([&] { return controller->loaded() && settled(*controller); },
                              std::chrono::seconds(20)));
    }

    std::vector<Node> readWindow()
    {
        // Bindings and layouts settle over a few turns of the event loop.
        runEventsFor(std::chrono::milliseconds(100));
        std::vector<Node> nodes;
        collect(QAccessible::queryAccessibleInterface(window), nodes);
        return nodes;
    }

    static const Node* find(const std::vector<Node>& nodes, QAccessible::Role role,
                            const QString& name)
    {
        for (const Node& node : nodes)
            if (node.role == role && node.name == name)
                return &node;
        return nullptr;
    }

    // A checkable node (a switch) by that name.
    static bool hasSwitch(const std::vector<Node>& nodes, const QString& name)
    {
        return std::any_of(nodes.begin(), nodes.end(), [&](const Node& node) {
            return node.name == name && node.state.checkable;
        });
    }

    // The first shown item under `root` by that name. Views and repeaters parent their delegates
    // as items only, so the search follows the item tree rather than QObject children.
    static QQuickItem* shownItem(QQuickItem* root, const QString& name)
    {
        for (QQuickItem* child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = shownItem(child, name))
                return found;
        }
        return nullptr;
    }

    // An item of the window or of a dialog over it, once it is shown.
    QQuickItem* item(const QString& name, QQuickItem* under = nullptr)
    {
        QQuickItem* found = nullptr;
        waitUntil([&] {
            found = shownItem(under ? under : window->contentItem(), name);
            return found != nullptr;
        });
        return found;
    }

    // Presses a button as a screen reader does: on the node the tree shows for it, its tap area.
    void press(QQuickItem* button)
    {
        ASSERT_NE(button, nullptr);
        pressNode(item(QStringLiteral("tapArea"), button));
    }

    // The saved terminal "Front door", connected, and its Edit form opened from All devices;
    // the form's password field, once shown.
    QQuickItem* openEditForm(const QString& password = ShellFixture::defaultPassword())
    {
        fixture.saveDevice(QStringLiteral("Front door"), password);
        openWindow([](DeviceSession& c) { return c.connected(); });
        shell->go(DesktopShellModel::AllDevices);
        QQuickItem* card = item(QStringLiteral("saved-Front door"));
        if (!card)
            return nullptr;
        press(item(QStringLiteral("editButton"), card));
        return item(QStringLiteral("passwordField"));
    }

    static void pressNode(QQuickItem* item)
    {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(node && node->actionInterface());
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    ShellFixture fixture;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    DeviceSession* controller = nullptr;
    DesktopShellModel* shell = nullptr;
};

TEST_F(AccessibilityTest, DisabledNavigationIsReportedDisabledAndTheSwitcherSaysNoDevice)
{
    openWindow([](DeviceSession&) { return true; });
    const std::vector<Node> nodes = readWindow();

    for (const char* label : {"Dashboard", "Users", "Attendance", "Shifts", "Device"}) {
        const Node* item = find(nodes, QAccessible::PageTab, QString::fromUtf8(label));
        ASSERT_NE(item, nullptr) << label;
        EXPECT_TRUE(item->state.disabled) << label;
        EXPECT_FALSE(item->state.focusable) << label;
    }
    for (const char* label : {"All devices", "Settings"}) {
        const Node* item = find(nodes, QAccessible::PageTab, QString::fromUtf8(label));
        ASSERT_NE(item, nullptr) << label;
        EXPECT_FALSE(item->state.disabled) << label;
    }
    const Node* switcher = find(nodes, QAccessible::Button, QStringLiteral("No device, Not connected"));
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->description, QStringLiteral("Switch device"));
}

// Each view's heading, status line and message, as a screen reader finds them.
struct ViewCase {
    const char* view;
    const char* password; // of the saved terminal; none: nothing saved
    int latency;          // of the terminal's answers, to hold the connecting view
    std::function<bool(DeviceSession&)> settled;
    int page;             // -1: the page the start-up chose
    std::vector<std::pair<QAccessible::Role, QString>> expected; // %port: the terminal's port
};

class AccessibleViewTest : public AccessibilityTest,
                           public ::testing::WithParamInterface<ViewCase> {};

TEST_P(AccessibleViewTest, ItsTextsAreInTheAccessibilityTree)
{
    const ViewCase& c = GetParam();
    if (c.latency > 0)
        fixture.setLatency(c.latency);
    if (c.password)
        fixture.saveDevice(QStringLiteral("Front door"), QString::fromUtf8(c.password));
    openWindow(c.settled);
    if (c.page >= 0)
        shell->go(c.page);
    const std::vector<Node> nodes = readWindow();

    for (const auto& [role, text] : c.expected) {
        const QString name = QString(text).replace(QStringLiteral("%port"),
                                                   QString::number(fixture.port()));
        EXPECT_NE(find(nodes, role, name), nullptr) << c.view << ": " << qPrintable(name);
    }
    fixture.setLatency(0);
}

const QString rejected = QStringLiteral("The device rejected the username or password. 4 attempts "
                                        "are left before the device locks the account.");

INSTANTIATE_TEST_SUITE_P(
    Views, AccessibleViewTest,
    ::testing::Values(
        ViewCase{"connecting", ShellFixture::password, 60000,
                 [](DeviceSession& c) { return c.connecting(); }, -1,
                 {{QAccessible::Heading, QStringLiteral("Connecting to Front door…")},
                  {QAccessible::StaticText, QStringLiteral("127.0.0.1:%port")},
                  {QAccessible::Button, QStringLiteral("Front door, Connecting…")}}},
        ViewCase{"login rejected", "wrong", 0, [](DeviceSession& c) { return c.hasError(); },
                 -1,
                 {{QAccessible::Heading, QStringLiteral("Login rejected")},
                  {QAccessible::AlertMessage, rejected},
                  {QAccessible::StaticText,
                   QStringLiteral("To avoid locking the device, the app stops after one failed "
                                  "login. Use Edit device to fix the password, or try "
                                  "again if you changed it on the device.")},
                  {QAccessible::Button, QStringLiteral("Try again anyway")},
                  {QAccessible::Button, QStringLiteral("Edit device")},
                  {QAccessible::Button, QStringLiteral("Front door, Offline")}}},
        ViewCase{"settings", ShellFixture::password, 0,
                 [](DeviceSession& c) {
                     return c.connected() && c.live()->state() == LiveEvents::Live;
                 },
                 DesktopShellModel::Settings,
                 {{QAccessible::Heading, QStringLiteral("Settings")},
                  {QAccessible::StaticText, QStringLiteral("Appearance for this computer")},
                  {QAccessible::Heading, QStringLiteral("Work hours")},
                  {QAccessible::Heading, QStringLiteral("Appearance")},
                  {QAccessible::Heading, QStringLiteral("About")},
                  {QAccessible::RadioButton, QStringLiteral("Dark")},
                  {QAccessible::Button, QStringLiteral("Front door, Connected, events Live")}}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) {
        return std::to_string(info.index);
    });

TEST_F(AccessibilityTest, AboutSaysPasswordsLastOnlyThisRunWithoutASecureStore)
{
    AppServices::instance().secrets = std::make_shared<MemorySecretStore>(false);
    openWindow([](DeviceSession&) { return true; });
    shell->go(DesktopShellModel::Settings);
    const std::vector<Node> nodes = readWindow();

    bool told = false;
    for (const Node& node : nodes)
        told = told
            || (node.role == QAccessible::StaticText
                && node.name.contains(QStringLiteral("passwords are kept only while")));
    EXPECT_TRUE(told);
}

// What a screen reader can read of a password field: its name and that it is one, never the
// password (neither the one typed nor the saved one that Edit device used to show).
TEST_F(AccessibilityTest, PasswordFieldIsNamedAndNeverReadsOutItsText)
{
    const QString saved = ShellFixture::defaultPassword();
    QQuickItem* field = openEditForm(saved);
    ASSERT_NE(field, nullptr);
    auto* input = field->property("field").value<QQuickItem*>();
    ASSERT_NE(input, nullptr);

    const QString typed = QStringLiteral("typed-Secret9");
    for (const QString& text : {QString(), typed}) {
        SCOPED_TRACE(text.toStdString());
        input->setProperty("text", text);
        readWindow();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(input);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Device password"));
        EXPECT_TRUE(node->state().passwordEdit);
        QStringList exposed = {node->text(QAccessible::Value), node->text(QAccessible::Name),
                               node->text(QAccessible::Description)};
        if (QAccessibleTextInterface* textNode = node->textInterface())
            exposed << textNode->text(0, textNode->characterCount());
        for (const QString& read : exposed) {
            EXPECT_FALSE(read.contains(saved)) << read.toStdString();
            EXPECT_FALSE(!typed.isEmpty() && read.contains(typed)) << read.toStdString();
        }
    }
}

// A screen reader that starts after the window was made: the toolkit then resets each control's
// role and name to its type's (every tab, chip, row and switch was read as an unnamed push
// button), and a press did nothing.
TEST_F(AccessibilityTest, RolesNamesAndPressesHoldWhenAScreenReaderStartsLate)
{
    ASSERT_NE(openEditForm(), nullptr);
    QAccessible::setActive(true); // as the platform bridge does once a screen reader is there

    const std::vector<Node> nodes = readWindow();
    const Node* tab = find(nodes, QAccessible::PageTab, QStringLiteral("All devices"));
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->state.selected);
    EXPECT_TRUE(hasSwitch(nodes, QStringLiteral("Use HTTPS")));
}

// A dialog takes the pointer and the keyboard; a screen reader's press on the window behind it
// is refused too (a page tab pressed that way changed the page under an open form).
TEST_F(AccessibilityTest, APressDoesNotReachBehindADialog)
{
    ASSERT_NE(openEditForm(), nullptr);
    QQuickItem* settingsTab = item(QStringLiteral("nav6"));
    ASSERT_NE(settingsTab, nullptr);

    pressNode(settingsTab);
    readWindow();

    EXPECT_EQ(shell->page(), DesktopShellModel::AllDevices);
}

// The All devices page's "Add manually" form as a screen reader finds it: card headings with
// their subtitles, the named HTTPS switch and the validation messages as alerts.
TEST_F(AccessibilityTest, AddManuallyFormHasHeadingsNamedSwitchesAndAlerts)
{
    openWindow([](DeviceSession&) { return true; });
    shell->go(DesktopShellModel::AllDevices);
    std::vector<Node> nodes = readWindow();
    const Node* found = find(nodes, QAccessible::Heading, QStringLiteral("Found on your network"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->description,
              QStringLiteral("Hikvision terminals that answered on this Wi-Fi or LAN"));
    EXPECT_NE(find(nodes, QAccessible::Heading, QStringLiteral("Saved devices")), nullptr);

    press(item(QStringLiteral("addManuallyButton")));
    press(item(QStringLiteral("connectButton")));
    nodes = readWindow();
    for (const char* alert : {"Give this device a name", "Enter the terminal's IP address",
                              "Enter device password"})
        EXPECT_NE(find(nodes, QAccessible::AlertMessage, QString::fromUtf8(alert)), nullptr)
            << alert;
    EXPECT_TRUE(hasSwitch(nodes, QStringLiteral("Use HTTPS")));
    for (const char* field : {"IP address", "Port", "Device name", "Device password"})
        EXPECT_NE(find(nodes, QAccessible::EditableText, QString::fromUtf8(field)), nullptr)
            << field;
}

} // namespace
