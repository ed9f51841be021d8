#pragma once

// Buttons as assistive technology sees them. The toolkit's own description of a Qt Quick item
// never reports it disabled, so a screen reader announced faded, unusable buttons (the device
// pages' navigation without a device, a busy button) as ready to press. Every button of the
// program is described here instead, with the same name, role and checked state, its enabled
// state included, and a screen reader's press clicks them. A button read as something else (a
// tab, a check box, a list row) declares `readonly property int accessibleRole`, and a switch
// without a text of its own `readonly property string accessibleName`: once a screen reader
// runs, the toolkit overwrites a control's `Accessible.role` and name with its type's. Secret
// fields (passwords) are described here too, so that their text is never handed out.
namespace AccessibleButtons {
// Idempotent; needs the application object.
void install();
} // namespace AccessibleButtons
