// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarFonts.h"

#include <QFontDatabase>

namespace MenuBarFonts {
namespace {

// Builds the popover's type styles by taking the desktop's general or fixed-width font and
// replacing its size, in pixels rather than points, and its weight, so the family follows the
// system and a style that names no weight gets Normal.
QFont systemFont(QFontDatabase::SystemFont kind, int pixelSize,
                 QFont::Weight weight = QFont::Normal)
{
    QFont font = QFontDatabase::systemFont(kind);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont headline()
{
    return systemFont(QFontDatabase::GeneralFont, 14, QFont::DemiBold);
}

QFont title()
{
    return systemFont(QFontDatabase::GeneralFont, 16, QFont::Bold);
}

QFont caption()
{
    return systemFont(QFontDatabase::GeneralFont, 12);
}

QFont caption2()
{
    return systemFont(QFontDatabase::GeneralFont, 11);
}

QFont monospaced(int pixelSize)
{
    return systemFont(QFontDatabase::FixedFont, pixelSize);
}

} // namespace MenuBarFonts
