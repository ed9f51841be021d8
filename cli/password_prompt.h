#pragma once

#include <QString>

#include <optional>

// Asks for a password on the controlling terminal without echo; none when there is no terminal.
std::optional<QString> promptPassword(const QString& prompt);
