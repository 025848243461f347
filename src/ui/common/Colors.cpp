// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/Colors.h"

#include <QPalette>
#include <QWidget>

namespace Colors {

// Converts the settings' colour values to QColor and derives the light or dark scheme from a
// palette, which callers pass on to the scheme-dependent colours.
QColor toQColor(const Rgba& rgba)
{
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green),
                            static_cast<float>(rgba.blue), static_cast<float>(rgba.alpha));
}

ColorScheme colorScheme(const QPalette& palette)
{
    // A lightness of exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark
                                                              : ColorScheme::light;
}

ColorScheme colorScheme(const QWidget& widget)
{
    return colorScheme(widget.palette());
}

QColor accent(AccentColorChoice choice, ColorScheme scheme)
{
    return toQColor(color(choice, scheme));
}

QColor accentForeground(AccentColorChoice choice)
{
    return toQColor(foregroundColor(choice));
}

QColor secondaryLabel(ColorScheme scheme)
{
    // Alpha is out of 255: about 55 % white on dark, 50 % black on light.
    return scheme == ColorScheme::dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 127);
}

QColor withOpacity(QColor color, double opacity)
{
    // Scales the existing alpha, so 0.5 at opacity 0.5 gives 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace Colors
