/*
 * Carries a password handed over at launch into one saved terminal's config, only when that config
 * has no password and the handed-over device string is its id or its unique saved name.
 */
#include "app/session/launch_password.h"

#include <algorithm>

LaunchPassword::LaunchPassword(QString device, QString password)
    : _device(std::move(device)), _password(std::move(password))
{
}

LaunchPassword LaunchPassword::takeFromEnvironment()
{
    LaunchPassword launch(qEnvironmentVariable("VANTIRO_DEVICE"),
                          qEnvironmentVariable("VANTIRO_PASSWORD"));
    qunsetenv("VANTIRO_PASSWORD");
    qunsetenv("VANTIRO_DEVICE");
    return launch;
}

DeviceConfig LaunchPassword::applyTo(DeviceConfig config,
                                     const std::vector<DeviceConfig>& saved) const
{
    if (_device.isEmpty() || _password.isEmpty() || !config.password.isEmpty())
        return config;
    const auto named = [&](const DeviceConfig& d) { return d.name == _device; };
    const auto first = std::find_if(saved.begin(), saved.end(), named);
    // A name counts only when the first saved entry with it is this config and no later entry has
    // it too; the name is compared exactly, with case.
    const bool byName = first != saved.end() && first->id == config.id &&
                        std::find_if(std::next(first), saved.end(), named) == saved.end();
    if (config.id == _device || byName)
        config.password = _password;
    return config;
}
