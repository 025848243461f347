// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// The kind of window the popover is, by Qt's platform.
//
// popup: an X11 popup that grabs the keyboard and the pointer; a click
// outside ends the grab and closes it. The program places it.
//
// toplevel: on Wayland a popup needs a parent surface and gets the keyboard
// only through it, so the popover is a borderless top-level window of fixed
// size, which compositors float, place themselves (sway centres it on the
// focused output) and give the keyboard to; it closes when it loses the
// focus. The preview card is then a tooltip surface of the popover, placed
// relative to it.
enum class PopoverSurface
{
    popup,
    toplevel,
};

// "wayland", or a variant of it such as "wayland-egl", gives toplevel.
PopoverSurface popoverSurfaceFor(QStringView platformName);
