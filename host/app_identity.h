#pragma once

#include <QStringList>

#include <optional>

// How the desktop program presents itself outside its window: the answers to --help and
// --version, the window icon and the name of its desktop entry.
namespace AppIdentity {

// The exit code when the arguments ask for help or the version, after printing the answer;
// nothing otherwise. Runs before the application object, so the answers need no display.
std::optional<int> answerInformationRequest(int argc, char** argv);

// The version, the window icon and the desktop entry's name; once the application object exists.
void apply();

// Removes --exit-after-first-frame and tells whether it was given: the program then ends with 0
// once its window has drawn the first frame, which checks an installation with nobody at the
// screen.
bool takeExitAfterFirstFrame(QStringList& arguments);

} // namespace AppIdentity
