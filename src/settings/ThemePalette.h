// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Rgba.h"
#include "settings/SettingsEnums.h"

#include <QList>

#include <optional>

// The theme numbers: palettes, glow colours, forced appearance, and our fixed
// light and dark values for the platform's standard colours.
namespace ThemePalette {

bool isAurora(ThemeMode theme);
// Three colours for an aurora theme, empty for the plain themes.
QList<Rgba> auroraBackgroundColors(ThemeMode theme);
// Fully transparent for the plain themes.
Rgba auroraGlowColor(ThemeMode theme);
// Nothing for `system`: follow the desktop.
std::optional<ColorScheme> preferredColorScheme(ThemeMode theme);

Rgba windowBackground(ColorScheme scheme);
Rgba controlBackground(ColorScheme scheme);
Rgba systemYellow(ColorScheme scheme);
Rgba systemGray(ColorScheme scheme);
Rgba systemRed(ColorScheme scheme);
Rgba systemBlue(ColorScheme scheme);
Rgba systemGreen(ColorScheme scheme);

} // namespace ThemePalette
