/*
 * Presents the theme choice, an explanation built from the old work-hour settings, and a shortcut
 * to Shifts. Both controller updates and application-setting changes are forwarded as changed, so
 * every property rereads its source.
 */
#include "app/desktop/pages/settings_page.h"

#include "app/desktop/app_settings.h"
#include "app/desktop/controller.h"

SettingsPageModel::SettingsPageModel(QObject* parent) : ControllerViewModel(parent)
{
    connect(this, &ControllerViewModel::controllerUpdated, this, &SettingsPageModel::changed);
    connect(&AppSettings::instance(), &AppSettings::changed, this, &SettingsPageModel::changed);
}

int SettingsPageModel::themeMode() const
{
    return AppSettings::instance().themeMode();
}

void SettingsPageModel::setThemeMode(int mode)
{
    // Choosing the mode already in use writes nothing.
    if (mode != themeMode())
        AppSettings::instance().update(mode);
}

QString SettingsPageModel::workHoursText() const
{
    const AppSettings& settings = AppSettings::instance();
    // Fills the text with the still-stored start time, as a clock label, and the grace minutes.
    return tr("Work start, grace period and work days moved into Shifts. Your previous values "
              "became the Default shift (%1, %2 min grace) the first time a device was opened, "
              "so today's numbers are unchanged. Give people their own shift to measure them "
              "against different hours, including night shifts.")
        .arg(AppSettings::clockLabel(settings.startMinutes()))
        .arg(settings.graceMinutes());
}

bool SettingsPageModel::canOpenShifts() const
{
    return controller() && controller()->hasConfig();
}

void SettingsPageModel::openShifts()
{
    // Opening Shifts needs a configured terminal; otherwise the call does nothing.
    if (canOpenShifts())
        controller()->go(DesktopController::shifts);
}
