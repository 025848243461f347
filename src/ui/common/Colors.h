// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Rgba.h"
#include "settings/SettingsEnums.h"

#include <QColor>

class QPalette;
class QWidget;

// Our colour values as Qt colours, and the appearance a palette or widget shows.
namespace Colors {

QColor toQColor(const Rgba& rgba);

// Dark when the palette's window colour is dark.
ColorScheme colorScheme(const QPalette& palette);
ColorScheme colorScheme(const QWidget& widget);

// The accent colour in the given appearance, and the colour drawn on it.
QColor accent(AccentColorChoice choice, ColorScheme scheme);
QColor accentForeground(AccentColorChoice choice);

// Secondary text and symbols: translucent, so they sit on any background.
QColor secondaryLabel(ColorScheme scheme);

// The colour with its alpha multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);

} // namespace Colors
