// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

class AppSettings;
class QWidget;

// Forces a window, everything inside it and the windows it opens (menus,
// pop-ups, dialogs) into the appearance of a theme. `system` follows the
// desktop: the application palette, which the program never replaces, decides
// between our light and dark palettes, and a change of it while running is
// followed at once.
namespace ThemeApplier {

// The desktop's appearance.
ColorScheme desktopScheme();
// The theme's forced appearance, or the desktop's for `system`.
ColorScheme effectiveScheme(ThemeMode theme);

void apply(QWidget* window, ThemeMode theme);
// Applies the current theme now and every theme assigned later, while `window` lives.
void follow(QWidget* window, AppSettings& settings);

} // namespace ThemeApplier
