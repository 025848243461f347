// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class Pasteboard;
class QObject;

// Which clipboard the store watches, chosen once at start-up.
namespace PasteboardChoice {

// The Qt platform when the user chose none: Qt's Wayland platform in a
// Wayland session whose compositor offers data-control (it gives the keyboard
// to its own surfaces only: an X11 popup under XWayland never gets the keys),
// with xcb when Qt cannot connect; xcb on an X display otherwise, since where
// the compositor offers no data-control (GNOME) only the X11 clipboard sees
// every copy, and Qt reads it on xcb alone. Must run before the application
// object exists.
void chooseQtPlatform();

// In a Wayland session, the compositor's data-control protocol where it is
// offered, whatever Qt platform draws the windows: QClipboard on Wayland sees
// only copies made while we have the focus, and on XWayland only while an X11
// window has it. Elsewhere, and where the compositor offers neither protocol
// (GNOME hands its clipboard to X11 itself), QClipboard. In a Wayland session
// one line says which was chosen.
std::unique_ptr<Pasteboard> create(QObject* parent);

} // namespace PasteboardChoice
