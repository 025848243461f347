// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsFonts.h"

#include <QFontDatabase>

namespace SettingsFonts {

// Takes the desktop's general or fixed-width font and replaces only its pixel size and weight, so
// the family stays the one the user chose. The named styles are fixed sizes of font().
QFont font(int pixelSize, QFont::Weight weight)
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

QFont monospaced(int pixelSize, QFont::Weight weight)
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

QFont largeTitle()
{
    return font(26, QFont::Bold);
}

QFont body()
{
    return font(13);
}

QFont caption()
{
    return font(11);
}

} // namespace SettingsFonts
