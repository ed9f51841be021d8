#pragma once

// Buttons as assistive technology sees them. The toolkit's own description of a Qt Quick item
// never reports it disabled, so a screen reader announced faded, unusable buttons (the device
// pages' navigation without a device, a busy button) as ready to press. Every button of the
// program is described here instead, with the same name, role and checked state, its enabled
// state included. Secret fields (passwords) are described here too, so that their text is never
// handed out.
namespace AccessibleButtons {
// Idempotent; needs the application object.
void install();
} // namespace AccessibleButtons
