#pragma once

#include <memory>

class Pasteboard;
class QObject;

// Which clipboard the store watches, chosen once at start-up.
namespace PasteboardChoice {

// The Qt platform when the user chose none: Qt's Wayland platform in a
// Wayland session, whose compositor gives the keyboard to its own surfaces
// only (an X11 popup under XWayland never gets the keys), with xcb when it
// cannot connect; xcb on an X display. Must run before the application
// object exists.
void chooseQtPlatform();

// On Qt's Wayland platform, the compositor's data-control protocol where it is
// offered (QClipboard there sees only copies made while we have the focus);
// everywhere else, and when it is not offered, QClipboard.
std::unique_ptr<Pasteboard> create(QObject* parent);

} // namespace PasteboardChoice
