#pragma once

#include <memory>

class Pasteboard;
class QObject;

// Which clipboard the store watches, chosen once at start-up.
namespace PasteboardChoice {

// Qt's xcb platform when an X display is there and the user chose no
// platform: the popup's placement needs global coordinates, which Qt's
// Wayland platform does not give. Must run before the application object exists.
void preferX11Platform();

// In a Wayland session, the compositor's data-control protocol where it is
// offered, whatever Qt platform draws the windows: QClipboard on Wayland sees
// only copies made while we have the focus, and on XWayland only while an X11
// window has it. Elsewhere, and where the compositor offers neither protocol
// (GNOME hands its clipboard to X11 itself), QClipboard. In a Wayland session
// one line says which was chosen.
std::unique_ptr<Pasteboard> create(QObject* parent);

} // namespace PasteboardChoice
