// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The type scale of the settings screen. Sizes are in logical pixels, so that
// they keep the proportions of the design whatever the desktop's font DPI.
namespace SettingsFonts {

QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);

QFont largeTitle(); // the screen's title
QFont body();       // row labels and values
QFont caption();    // help texts and footnotes

} // namespace SettingsFonts
