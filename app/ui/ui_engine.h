#pragma once

class QQmlEngine;

// Prepares an engine for the Vantiro module: the style of the toolkit's controls, the import
// path of the compiled-in module, Enter on buttons and what screen readers learn of buttons. The program, the tests and the screenshot harness share it.
namespace VantiroUi {
// Must run before the first QML file that imports the controls is loaded.
void configure(QQmlEngine& engine);
} // namespace VantiroUi
