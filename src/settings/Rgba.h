// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A colour as sRGB components from 0 to 1. The settings layer names colours
// without depending on the GUI library; views turn them into QColor.
struct Rgba
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    constexpr Rgba withAlpha(double a) const { return {red, green, blue, a}; }
    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};
