// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

#include <QPointF>
#include <optional>

class QPainter;
class QRectF;

// The windows' themed backgrounds: one recipe, drawn with the parameters of
// each surface. Plain themes fill with the window (or control) background;
// aurora themes draw the palette gradient from the top-left to the bottom-right
// corner, then a glow layer and an accent layer where the surface has them.
enum class BackgroundSurface
{
    sidebar,
    contentPane,
    popover,
    previewCard,
    settings
};

// A radial layer: the colour at `opacity` inside `startRadius`, fading
// linearly to transparent at `endRadius` (logical pixels), nothing beyond.
// `centre` is a unit point of the surface: (0, 0) top-left, (1, 1) bottom-right.
struct RadialLayer
{
    double opacity = 0.0;
    QPointF centre;
    double startRadius = 0.0;
    double endRadius = 0.0;
};

struct SurfaceStyle
{
    std::optional<RadialLayer> glow;
    std::optional<RadialLayer> accent;
    // The preview card sits on controls; every other surface on the window.
    bool plainFillIsControlBackground = false;
};

SurfaceStyle surfaceStyle(BackgroundSurface surface);

// `scheme` is the appearance the surface is shown in: it picks the plain fill
// and the tint of the accent colour.
void paintBackground(QPainter& painter, const QRectF& rect, BackgroundSurface surface,
                     ThemeMode theme, AccentColorChoice accent, ColorScheme scheme);
