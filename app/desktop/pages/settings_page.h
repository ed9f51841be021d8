#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class DesktopController;

// The Settings page: the theme choice for this computer and where the old work hours went.
class SettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DesktopController* controller READ controller WRITE setController NOTIFY
                   controllerChanged REQUIRED)
    Q_PROPERTY(int themeMode READ themeMode WRITE setThemeMode NOTIFY changed)
    Q_PROPERTY(QString workHoursText READ workHoursText NOTIFY changed)
    Q_PROPERTY(bool canOpenShifts READ canOpenShifts NOTIFY changed)

public:
    explicit SettingsPageModel(QObject* parent = nullptr);

    DesktopController* controller() const { return _controller; }
    void setController(DesktopController* controller);

    int themeMode() const;
    void setThemeMode(int mode);
    QString workHoursText() const;
    bool canOpenShifts() const;

    Q_INVOKABLE void openShifts();

signals:
    void controllerChanged();
    void changed();

private:
    QPointer<DesktopController> _controller;
};
