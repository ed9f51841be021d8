#pragma once

#include "app/ui/view_model.h"

// The Settings page: the theme choice for this computer and where the old work hours went.
class SettingsPageModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int themeMode READ themeMode WRITE setThemeMode NOTIFY changed)
    Q_PROPERTY(QString workHoursText READ workHoursText NOTIFY changed)
    Q_PROPERTY(bool canOpenShifts READ canOpenShifts NOTIFY changed)
    Q_PROPERTY(QString appearanceHint READ appearanceHint CONSTANT)
    Q_PROPERTY(QString aboutText READ aboutText NOTIFY changed)
    Q_PROPERTY(QString passwordStoreText READ passwordStoreText NOTIFY changed)

public:
    // Where the program runs decides which secure store keeps the passwords.
    enum class Platform { Windows, MacOS, Linux };

    static Platform currentPlatform();
    static QString appearanceHint(Platform platform);
    // `persistent` false: the platform has no secure store and passwords last for this run only.
    static QString aboutText(Platform platform, bool persistent);
    // Where the passwords are kept, as the About text says it; other screens repeat it.
    static QString passwordStoreText(Platform platform, bool persistent);

    explicit SettingsPageModel(QObject* parent = nullptr);

    int themeMode() const;
    void setThemeMode(int mode);
    QString workHoursText() const;
    bool canOpenShifts() const;
    QString appearanceHint() const { return appearanceHint(currentPlatform()); }
    QString aboutText() const;
    QString passwordStoreText() const;

    Q_INVOKABLE void openShifts();

};
