#pragma once

#include <QStringList>

class QWindow;

// What the host does for the native window and process on each system. On Windows it follows
// the monitor's DPI and the system's light or dark app mode; elsewhere the toolkit does it all.
namespace NativeWindow {
// The program's arguments, without the program path, as the module receives them (UTF-8 on the
// way in, whatever the system's own encoding).
QStringList moduleArguments();
// Places the still hidden window where the host creates it, before the module restyles it.
void prepare(QWindow& window);
} // namespace NativeWindow
