// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Our own monochrome symbols, named after the symbols the interface uses
// ("gearshape", "star.hexagon.fill", "eye.slash", ...), drawn black on 24 x 24
// and tinted when rendered, plus the coloured application icon.
namespace Icons {

QStringList names();
bool contains(const QString& name);

// A tinted icon that renders sharply at any size and device pixel ratio;
// `size` is the size it reports when asked for its natural size. An unknown
// name gives a null icon.
QIcon icon(const QString& name, const QColor& tint, int size = 16);
// `size` in logical pixels; the pixmap carries `devicePixelRatio`.
QPixmap pixmap(const QString& name, const QColor& tint, int size, qreal devicePixelRatio = 1.0);

// The coloured application icon (window icon, desktop entry).
QIcon appIcon();

} // namespace Icons
