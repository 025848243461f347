// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether this process could show windows, told from the environment alone,
// before any connection to a display is tried (Qt aborts when it cannot make
// one).
namespace DisplayEnvironment {

// True when DISPLAY or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM names a
// platform that needs neither (offscreen, for one).
bool hasDisplay();

} // namespace DisplayEnvironment
