// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The popover's and the preview card's type styles. Sizes are logical pixels,
// so the text keeps its proportions to the fixed 390 x 540 popover whatever
// the desktop's font DPI.
namespace MenuBarFonts {

QFont headline();
// The empty state's title.
QFont title();
QFont caption();
QFont caption2();
QFont monospaced(int pixelSize);

} // namespace MenuBarFonts
