#pragma once

#include <QString>

#include <optional>

// A terminal's address as an operator types it, checked alike wherever one is typed (the
// command-line tool's options, the device form).

// An IPv4 or IPv6 address or a host name, without a scheme, path or port ("http://10.0.0.5"
// and "10.0.0.5/x" are refused). Blanks around it are ignored.
bool isDeviceHost(const QString& text);

// A web port: a whole number from 1 to 65535; nothing otherwise.
std::optional<int> parseDevicePort(const QString& text);
