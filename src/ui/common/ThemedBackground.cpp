// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/ThemedBackground.h"

#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Paints a surface's background from a small table of radial layers. The surface selects the
// layers, and the theme decides whether they are used: a plain theme ends after one solid fill,
// while an aurora theme puts a diagonal gradient down first and blends the glow and then the
// accent over it. Layer centres are fractions of the rectangle, but radii are absolute, so a
// larger surface shows relatively smaller glows.
constexpr QPointF topTrailing{1.0, 0.0};
constexpr QPointF bottomLeading{0.0, 1.0};

void paintRadialLayer(QPainter& painter, const QRectF& rect, const RadialLayer& layer,
                      const Rgba& color)
{
    // Also keeps the division by the end radius below from meeting zero.
    if (layer.endRadius <= 0.0) {
        return;
    }
    const QPointF centre(rect.left() + layer.centre.x() * rect.width(),
                         rect.top() + layer.centre.y() * rect.height());
    // The layer's opacity scales the colour's own alpha: 0.5 with a layer at 0.18 gives 0.09.
    const QColor inner = Colors::toQColor(color.withAlpha(color.alpha * layer.opacity));
    QColor outer = inner;
    outer.setAlpha(0);

    QRadialGradient gradient(centre, layer.endRadius);
    gradient.setColorAt(0.0, inner);
    // Full strength is held up to this stop: radii of 20 and 420 put it at about 0.048. Gradient
    // stops must lie between 0 and 1, hence the bound.
    gradient.setColorAt(qBound(0.0, layer.startRadius / layer.endRadius, 1.0), inner);
    gradient.setColorAt(1.0, outer);
    painter.fillRect(rect, gradient);
}

} // namespace

SurfaceStyle surfaceStyle(BackgroundSurface surface)
{
    switch (surface) {
    case BackgroundSurface::sidebar:
        return {RadialLayer{0.18, topTrailing, 20, 420}, RadialLayer{0.08, bottomLeading, 20, 380},
                false};
    case BackgroundSurface::contentPane:
        return {std::nullopt, RadialLayer{0.05, topTrailing, 30, 700}, false};
    case BackgroundSurface::popover:
        return {RadialLayer{0.18, topTrailing, 20, 420}, RadialLayer{0.12, bottomLeading, 20, 380},
                false};
    case BackgroundSurface::previewCard:
        return {RadialLayer{0.16, topTrailing, 20, 420}, std::nullopt, true};
    case BackgroundSurface::settings:
        return {RadialLayer{0.28, topTrailing, 20, 600}, RadialLayer{0.12, bottomLeading, 20, 650},
                false};
    }
    // Reached only by a value outside the enum, which gets no layers and the window fill.
    return {};
}

void paintBackground(QPainter& painter, const QRectF& rect, BackgroundSurface surface,
                     ThemeMode theme, AccentColorChoice accent, ColorScheme scheme)
{
    const SurfaceStyle style = surfaceStyle(surface);
    if (!ThemePalette::isAurora(theme)) {
        const Rgba fill = style.plainFillIsControlBackground
                              ? ThemePalette::controlBackground(scheme)
                              : ThemePalette::windowBackground(scheme);
        painter.fillRect(rect, Colors::toQColor(fill));
        return;
    }

    const QList<Rgba> colors = ThemePalette::auroraBackgroundColors(theme);
    QLinearGradient palette(rect.topLeft(), rect.bottomRight());
    for (qsizetype i = 0; i < colors.size(); ++i) {
        // Spaces the colours evenly, three of them at 0, 0.5 and 1. A single colour goes to 0, as
        // the division would otherwise be by zero.
        palette.setColorAt(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1),
                           Colors::toQColor(colors.at(i)));
    }
    painter.fillRect(rect, palette);

    if (style.glow) {
        paintRadialLayer(painter, rect, *style.glow, ThemePalette::auroraGlowColor(theme));
    }
    if (style.accent) {
        paintRadialLayer(painter, rect, *style.accent, color(accent, scheme));
    }
}
