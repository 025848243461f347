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

// On Qt's Wayland platform, the compositor's data-control protocol where it is
// offered (QClipboard there sees only copies made while we have the focus);
// everywhere else, and when it is not offered, QClipboard.
std::unique_ptr<Pasteboard> create(QObject* parent);

} // namespace PasteboardChoice
