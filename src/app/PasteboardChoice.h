// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class Pasteboard;
class QObject;

// Which clipboard the store watches, chosen once at start-up.
namespace PasteboardChoice {

// The Qt platform when the user chose none: Qt's Wayland platform in a
// Wayland session whose compositor answers (it gives the keyboard to its own
// surfaces only: an X11 popup under XWayland never gets the keys), with xcb
// when Qt cannot connect; xcb on an X display otherwise. Where the compositor
// offers no data-control (GNOME) the clipboard is then read from XWayland
// through connections of our own. Must run before the application object
// exists.
void chooseQtPlatform();

// In a Wayland session, the compositor's data-control protocol where it is
// offered, whatever Qt platform draws the windows: QClipboard on Wayland sees
// only copies made while we have the focus, and on XWayland only while an X11
// window has it. Where the compositor offers neither protocol but XWayland
// runs (GNOME hands its clipboard to X11 itself), the X11 clipboard through
// connections of our own (X11SessionPasteboard); elsewhere QClipboard. In a
// Wayland session one line says which was chosen.
std::unique_ptr<Pasteboard> create(QObject* parent);

} // namespace PasteboardChoice
