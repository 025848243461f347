// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

#include <QPalette>

// Our own light and dark palettes for the Fusion style, built on the fixed
// window, control and accent tints of the theme numbers.
namespace SchemePalette {

QPalette palette(ColorScheme scheme);

} // namespace SchemePalette
