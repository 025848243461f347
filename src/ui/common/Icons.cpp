// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/Icons.h"

#include "ui/common/SvgIconEngine.h"

// Resources of a static library must be registered by name, outside any namespace.
static void registerIconResources()
{
    // The macro declares an external function named after the resource file, which would be looked
    // up inside a namespace if it were used there, and the link would fail.
    Q_INIT_RESOURCE(wrenfold_ui_common);
}

namespace Icons {

namespace {

constexpr int appIconNaturalSize = 256;

void ensureResources()
{
    // The comma expression turns the void call into a value for the static, and C++ runs that
    // initialiser once, on the first call, even when threads arrive together.
    static const bool registered = (registerIconResources(), true);
    Q_UNUSED(registered);
}

QString symbolPath(const QString& name)
{
    ensureResources();
    return QStringLiteral(":/wrenfold/icons/%1.svg").arg(name);
}

} // namespace

QStringList names()
{
    return {
        QStringLiteral("calendar"),
        QStringLiteral("checklist"),
        QStringLiteral("checkmark.circle.fill"),
        QStringLiteral("checkmark.square.fill"),
        QStringLiteral("document.on.document"),
        QStringLiteral("eye"),
        QStringLiteral("eye.slash"),
        QStringLiteral("eye.slash.fill"),
        QStringLiteral("gearshape"),
        QStringLiteral("magnifyingglass"),
        QStringLiteral("square"),
        QStringLiteral("star.hexagon.fill"),
        QStringLiteral("trash"),
        QStringLiteral("tray"),
    };
}

// Compares the whole name, case included, so a drawing that names() leaves out is refused by
// icon() and pixmap() even when its resource exists.
bool contains(const QString& name)
{
    return names().contains(name);
}

QIcon icon(const QString& name, const QColor& tint, int size)
{
    if (!contains(name)) {
        return {};
    }
    return QIcon(new SvgIconEngine(symbolPath(name), tint, size));
}

QPixmap pixmap(const QString& name, const QColor& tint, int size, qreal devicePixelRatio)
{
    if (!contains(name)) {
        return {};
    }
    // Rounds to whole device pixels: size 15 at a ratio of 1.5 is 22.5, which becomes 23.
    const int pixels = qRound(size * devicePixelRatio);
    return SvgIconEngine::render(symbolPath(name), tint, QSize(pixels, pixels), devicePixelRatio);
}

QIcon appIcon()
{
    // This path does not come from symbolPath(), so the resources have to be registered here too.
    ensureResources();
    return QIcon(new SvgIconEngine(QStringLiteral(":/wrenfold/app/wrenfold.svg"), std::nullopt,
                                   appIconNaturalSize));
}

} // namespace Icons
