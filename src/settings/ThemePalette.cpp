// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ThemePalette.h"

namespace ThemePalette {

namespace {

// Maps a theme, or a light or dark appearance, to fixed colours. The functions hold no state and
// depend on nothing but their argument, so they can be called in any order. A theme goes through a
// switch that names its enumerators one by one; a ColorScheme goes through pick(), which chooses
// between two values written side by side. preferredColorScheme() links the two groups, since it
// turns a theme into the scheme that the second group takes.
constexpr Rgba transparent{0.0, 0.0, 0.0, 0.0};

// One colour for each appearance.
constexpr Rgba pick(ColorScheme scheme, Rgba light, Rgba dark)
{
    // Anything other than dark gets the light value: windowBackground(ColorScheme::dark) gives
    // 0.16, 0.16, 0.17, and light gives 0.93 three times.
    return scheme == ColorScheme::dark ? dark : light;
}

} // namespace

bool isAurora(ThemeMode theme)
{
    // No default case, so that a compiler which checks switches over enums can point out a theme
    // added later and not handled here. The return after the switch covers a value that matches no
    // enumerator.
    switch (theme) {
    case ThemeMode::system:
    case ThemeMode::light:
    case ThemeMode::dark:
        return false;
    case ThemeMode::auroraBlueLight:
    case ThemeMode::auroraBlueDark:
    case ThemeMode::auroraEmberLight:
    case ThemeMode::auroraEmberDark:
    case ThemeMode::auroraGoldLight:
    case ThemeMode::auroraGoldDark:
        return true;
    }
    return false;
}

// The order of the three colours carries meaning: the light themes start at their brightest colour
// and get darker, the dark themes start at their darkest and get brighter. Keep that direction
// when changing a value.
QList<Rgba> auroraBackgroundColors(ThemeMode theme)
{
    switch (theme) {
    case ThemeMode::system:
    case ThemeMode::light:
    case ThemeMode::dark:
        return {};
    case ThemeMode::auroraBlueLight:
        return {{0.98, 0.99, 1.00}, {0.95, 0.97, 1.00}, {0.92, 0.94, 0.99}};
    case ThemeMode::auroraBlueDark:
        return {{0.06, 0.08, 0.14}, {0.09, 0.12, 0.21}, {0.15, 0.10, 0.28}};
    case ThemeMode::auroraEmberLight:
        return {{1.00, 0.98, 0.97}, {1.00, 0.95, 0.93}, {0.99, 0.92, 0.90}};
    case ThemeMode::auroraEmberDark:
        return {{0.15, 0.07, 0.07}, {0.21, 0.10, 0.09}, {0.28, 0.12, 0.09}};
    case ThemeMode::auroraGoldLight:
        return {{1.00, 0.99, 0.95}, {0.99, 0.97, 0.90}, {0.97, 0.94, 0.84}};
    case ThemeMode::auroraGoldDark:
        return {{0.14, 0.10, 0.06}, {0.20, 0.15, 0.08}, {0.28, 0.20, 0.10}};
    }
    return {};
}

Rgba auroraGlowColor(ThemeMode theme)
{
    switch (theme) {
    case ThemeMode::system:
    case ThemeMode::light:
    case ThemeMode::dark:
        return transparent;
    case ThemeMode::auroraBlueLight:
        return {0.38, 0.50, 0.96};
    case ThemeMode::auroraBlueDark:
        return {0.46, 0.58, 1.00};
    case ThemeMode::auroraEmberLight:
        return {1.00, 0.53, 0.34};
    case ThemeMode::auroraEmberDark:
        return {1.00, 0.45, 0.28};
    case ThemeMode::auroraGoldLight:
        return {0.83, 0.64, 0.28};
    case ThemeMode::auroraGoldDark:
        return {0.91, 0.74, 0.35};
    }
    return transparent;
}

std::optional<ColorScheme> preferredColorScheme(ThemeMode theme)
{
    switch (theme) {
    case ThemeMode::system:
        // With no scheme to give here, the caller must settle on light or dark itself before using
        // the functions below, which accept nothing else.
        return std::nullopt;
    case ThemeMode::light:
    case ThemeMode::auroraBlueLight:
    case ThemeMode::auroraEmberLight:
    case ThemeMode::auroraGoldLight:
        return ColorScheme::light;
    case ThemeMode::dark:
    case ThemeMode::auroraBlueDark:
    case ThemeMode::auroraEmberDark:
    case ThemeMode::auroraGoldDark:
        return ColorScheme::dark;
    }
    return std::nullopt;
}

Rgba windowBackground(ColorScheme scheme)
{
    return pick(scheme, {0.93, 0.93, 0.93}, {0.16, 0.16, 0.17});
}

// Stands out from windowBackground() in opposite directions: brighter in light (1.0 against 0.93),
// darker in dark (0.12 against 0.16).
Rgba controlBackground(ColorScheme scheme)
{
    return pick(scheme, {1.0, 1.0, 1.0}, {0.12, 0.12, 0.12});
}

Rgba systemYellow(ColorScheme scheme)
{
    return pick(scheme, {1.0, 0.8, 0.0}, {1.0, 0.84, 0.04});
}

Rgba systemGray(ColorScheme scheme)
{
    return pick(scheme, {0.56, 0.56, 0.58}, {0.6, 0.6, 0.63});
}

Rgba systemRed(ColorScheme scheme)
{
    return pick(scheme, {1.0, 0.23, 0.19}, {1.0, 0.27, 0.23});
}

Rgba systemBlue(ColorScheme scheme)
{
    return pick(scheme, {0.0, 0.48, 1.0}, {0.04, 0.52, 1.0});
}

Rgba systemGreen(ColorScheme scheme)
{
    return pick(scheme, {0.2, 0.78, 0.35}, {0.19, 0.82, 0.35});
}

} // namespace ThemePalette
