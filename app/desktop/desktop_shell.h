#pragma once

#include "app/ui/view_model.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the shell shows for the controller's state: the page the operator is on, the body
// (progress, connecting, failed or the pages), the sidebar's enabled items and the device
// switcher's texts. A failed connection is the shell's failure (errorText, errorKind, retry()).
// It also decides which device pages exist: a page is built the first time it is opened after
// a connection and keyed on the generation, so nothing made for one terminal outlives a switch.
class DesktopShellModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The page asked for; a device page without a terminal shows All devices instead.
    Q_PROPERTY(int page READ page WRITE go NOTIFY changed)
    Q_PROPERTY(int effectivePage READ effectivePage NOTIFY changed)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(bool deviceItemsEnabled READ deviceItemsEnabled NOTIFY changed)
    Q_PROPERTY(QStringList pageKeys READ pageKeys NOTIFY pageKeysChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // Whether scans arrive as they happen (LiveEvents::State) and its text; "" while not.
    Q_PROPERTY(int liveState READ liveState NOTIFY changed)
    Q_PROPERTY(QString liveText READ liveText NOTIFY changed)
    Q_PROPERTY(QString connectingTitle READ connectingTitle NOTIFY changed)
    Q_PROPERTY(QString connectingDetail READ connectingDetail NOTIFY changed)
    // The saved terminals and the current one ({id, name, host, port, https, username, serial,
    // mac}; the current one empty without a terminal).
    Q_PROPERTY(QVariantList devices READ devices NOTIFY changed)
    Q_PROPERTY(QVariantMap config READ config NOTIFY changed)

public:
    enum Body { Loading, Connecting, Failed, Pages };
    Q_ENUM(Body)
    // Unreachable: connected, but the terminal stopped answering; the pages keep what they have.
    enum Status { NoDevice, Pending, Online, Offline, Unreachable };
    Q_ENUM(Status)

    static constexpr int devicePageCount = 5;

    explicit DesktopShellModel(QObject* parent = nullptr);

    int page() const { return _page; }
    // Opens a page, whether or not the sidebar offers it now.
    Q_INVOKABLE void go(int page);
    int effectivePage() const { return _effectivePage; }
    Body body() const;
    bool deviceItemsEnabled() const;
    // One entry per device page: its identity key ("u3") once built, "" for an empty placeholder.
    QStringList pageKeys() const { return _pageKeys; }
    QString deviceName() const;
    Status status() const;
    QString statusText() const;
    int liveState() const;
    QString liveText() const;
    QString connectingTitle() const;
    QString connectingDetail() const;
    QVariantList devices() const;
    QVariantMap config() const;

    bool itemEnabled(int index) const;
    // A click on a navigation item; disabled items ignore it.
    Q_INVOKABLE void navigate(int index);
    // Try again after a failed connection.
    void load() override;

signals:
    void pageKeysChanged();

private:
    void _refresh();

    int _page = Dashboard;
    int _effectivePage = Dashboard;
    int _lastGeneration = -1;
    QSet<int> _visited{0};
    QStringList _pageKeys;
};
