// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverSurface.h"

// Matches by prefix, so a name such as "xcb" gives popup.
PopoverSurface popoverSurfaceFor(QStringView platformName)
{
    return platformName.startsWith(u"wayland") ? PopoverSurface::toplevel : PopoverSurface::popup;
}
