// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/FirstShowingWarmUp.h"

#include "settings/AppSettings.h"
#include "settings/SettingsEnums.h"
#include "ui/common/Icons.h"
#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/PillButton.h"
#include "ui/settings/SettingsFonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>

namespace FirstShowingWarmUp {

void run(const AppSettings& settings)
{
    HistoryRowStyle rowStyle;
    rowStyle.fontSize = pointSize(settings.fontSizeChoice());
    const QFont fonts[] = {
        SettingsFonts::body(),
        SettingsFonts::largeTitle(),
        SettingsFonts::caption(),
        SettingsFonts::font(15, QFont::Medium),
        SettingsFonts::font(15, QFont::DemiBold),
        SettingsFonts::font(12),
        PillButton::labelFont(),
        ClipboardHistoryRow::previewFont(rowStyle),
    };
    // Every printable ASCII character, so that the glyphs of most rows are
    // cached; the picture itself is thrown away.
    QString sample;
    for (char16_t c = u' '; c <= u'~'; ++c) {
        sample.append(QChar(c));
    }
    QImage canvas(64, 32, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const QFont& font : fonts) {
        painter.setFont(font);
        painter.drawText(QPointF(0, 24), sample);
    }
    // The window manager is given the window's icon at each of its sizes,
    // rendered from the drawing; the pictures stay in the pixmap cache.
    const QIcon appIcon = Icons::appIcon();
    for (const QSize& size : appIcon.availableSizes()) {
        painter.drawPixmap(0, 0, appIcon.pixmap(size));
    }
    // The search field's clear button is the style's, looked up in the icon theme.
    painter.drawPixmap(
        0, 0, QApplication::style()->standardIcon(QStyle::SP_LineEditClearButton).pixmap(16));
}

} // namespace FirstShowingWarmUp
