#pragma once

#include <QStringList>
#include <QUrl>

// Loads the module's window, lets it restyle itself, shows it once its first frame is drawn and
// runs the event loop. Returns the exit code: 0 after a normal close, 1 when the window could
// not be created. With `exitAfterFirstFrame` it ends with 0 right after the first frame.
int runHost(const QUrl& root, const QStringList& arguments, bool exitAfterFirstFrame = false);
