#pragma once

#include <QtGlobal>

// The most people this app reads from a terminal, far beyond the largest terminal's user
// memory. A terminal reporting more is misbehaving, and following its total would keep the
// screen waiting for hours; a backup file listing more is no backup, and a restore never takes
// a terminal past it.
inline constexpr qint64 maxUsersRead = 100000;
