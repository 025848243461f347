// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the popover opens: centred under its anchor (the tray icon, or the
// pointer when the tray tells nothing), above it when there is no room below
// (a panel at the bottom of the screen), and always inside the available area.
namespace PopoverPlacement {

inline constexpr int anchorGap = 4;

QPoint position(const QRect& anchor, QSize popoverSize, const QRect& available);

} // namespace PopoverPlacement
