#pragma once

#include "app/ui/view_model.h"

#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the shell shows for the controller's state: the effective page, the body (progress,
// connecting, failed or the pages), the sidebar's enabled items and the device switcher's texts.
// It also decides which device pages exist: a page is built the first time it is opened after
// a connection and keyed on the generation, so nothing made for one terminal outlives a switch.
class DesktopShellModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int effectivePage READ effectivePage NOTIFY changed)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(bool deviceItemsEnabled READ deviceItemsEnabled NOTIFY changed)
    Q_PROPERTY(QStringList pageKeys READ pageKeys NOTIFY pageKeysChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString connectingTitle READ connectingTitle NOTIFY changed)
    Q_PROPERTY(QString connectingDetail READ connectingDetail NOTIFY changed)

public:
    enum Body { Loading, Connecting, Failed, Pages };
    Q_ENUM(Body)
    // Unreachable: connected, but the terminal stopped answering; the pages keep what they have.
    enum Status { NoDevice, Pending, Online, Offline, Unreachable };
    Q_ENUM(Status)

    static constexpr int devicePageCount = 5;

    explicit DesktopShellModel(QObject* parent = nullptr);

    int effectivePage() const { return _effectivePage; }
    Body body() const;
    bool deviceItemsEnabled() const;
    // One entry per device page: its identity key ("u3") once built, "" for an empty placeholder.
    QStringList pageKeys() const { return _pageKeys; }
    QString deviceName() const;
    Status status() const;
    QString statusText() const;
    QString connectingTitle() const;
    QString connectingDetail() const;

    bool itemEnabled(int index) const;
    // A click on a navigation item; disabled items ignore it.
    Q_INVOKABLE void navigate(int index);

signals:
    void changed();
    void pageKeysChanged();

private:
    void _refresh();

    int _effectivePage = 0;
    int _lastGeneration = -1;
    QSet<int> _visited{0};
    QStringList _pageKeys;
};
