#pragma once

#include "app/device_config.h"

#include <vector>

// A password handed over by whoever started the program, for one saved terminal. The demo
// launcher needs it on a machine without a secure store, where the password it saved with the
// command-line tool did not outlive that tool. It stands in only where the store has no password
// and only for the terminal it names: a wrong one is then tried on that terminal alone, never on
// every terminal the operator keeps. Held in memory; never stored, logged or shown.
class LaunchPassword {
public:
    LaunchPassword() = default;
    // `device` is a saved terminal's id or name.
    LaunchPassword(QString device, QString password);

    // Reads VANTIRO_DEVICE and VANTIRO_PASSWORD and takes both out of the environment, so that
    // no program started from here inherits the password.
    static LaunchPassword takeFromEnvironment();

    // The config to connect with: `config` as it is when the store had a password for it or it
    // is not the named terminal; else with the handed-over password. A name shared by several
    // saved terminals names none of them.
    DeviceConfig applyTo(DeviceConfig config, const std::vector<DeviceConfig>& saved) const;

private:
    QString _device;
    QString _password;
};
