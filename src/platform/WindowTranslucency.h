// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether windows with an alpha channel are blended with what lies beneath
// them. On X11 that takes a compositing manager; without one, transparent
// pixels show black, so see-through margins and soft shadows must be avoided.
namespace WindowTranslucency {

bool isAvailable();

} // namespace WindowTranslucency
