// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverPlacement.h"

#include <algorithm>

namespace PopoverPlacement {

QPoint position(const QRect& anchor, QSize popoverSize, const QRect& available)
{
    const int w = popoverSize.width();
    const int h = popoverSize.height();
    const int availableRight = available.x() + available.width();
    const int availableBottom = available.y() + available.height();

    int x = anchor.x() + (anchor.width() - w) / 2;
    int y = anchor.y() + anchor.height() + anchorGap;
    const int above = anchor.y() - anchorGap - h;
    if (y + h > availableBottom && above >= available.y()) {
        y = above;
    }
    // The left and top edges win when the popover is larger than the area.
    x = std::max(std::min(x, availableRight - w), available.x());
    y = std::max(std::min(y, availableBottom - h), available.y());
    return {x, y};
}

} // namespace PopoverPlacement
