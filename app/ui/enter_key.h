#pragma once

// The toolkit's buttons answer only Space. People expect Enter (and the keypad's Enter) to press
// the focused button as well, in every window and popup of the program: this teaches them so.
namespace EnterKey {
// Idempotent; needs the application object.
void activateFocusedButtons();
} // namespace EnterKey
