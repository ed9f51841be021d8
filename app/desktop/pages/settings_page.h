#pragma once

#include "app/desktop/controller_view_model.h"

// The Settings page: the theme choice for this computer and where the old work hours went.
class SettingsPageModel : public ControllerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int themeMode READ themeMode WRITE setThemeMode NOTIFY changed)
    Q_PROPERTY(QString workHoursText READ workHoursText NOTIFY changed)
    Q_PROPERTY(bool canOpenShifts READ canOpenShifts NOTIFY changed)

public:
    explicit SettingsPageModel(QObject* parent = nullptr);

    int themeMode() const;
    void setThemeMode(int mode);
    QString workHoursText() const;
    bool canOpenShifts() const;

    Q_INVOKABLE void openShifts();

signals:
    void changed();
};
