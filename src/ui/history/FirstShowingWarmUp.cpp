// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/FirstShowingWarmUp.h"

#include "core/ClipboardStore.h"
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
#include <algorithm>

namespace {

// More days than the sidebar shows at the window's first size; a year of
// history is not read for the days below them.
constexpr qsizetype firstShownDays = 20;

// The day list counts each day's items as it first paints them; the counts
// walk the date index, read from the file while the database's page cache is
// cold.
void readDayCounts(ClipboardStore& store)
{
    const QList<QDateTime> days = store.dayBuckets();
    for (const QDateTime& day : days.first(std::min(days.size(), firstShownDays))) {
        store.itemCount(day);
    }
}

void drawFonts(QPainter& painter, const AppSettings& settings)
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
    // cached.
    QString sample;
    for (char16_t c = u' '; c <= u'~'; ++c) {
        sample.append(QChar(c));
    }
    for (const QFont& font : fonts) {
        painter.setFont(font);
        painter.drawText(QPointF(0, 24), sample);
    }
}

void drawIcons(QPainter& painter)
{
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

} // namespace

namespace FirstShowingWarmUp {

void run(const AppSettings& settings, ClipboardStore& store)
{
    readDayCounts(store);
    // The picture is thrown away: what stays are the caches it filled.
    QImage canvas(64, 32, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    drawFonts(painter, settings);
    drawIcons(painter);
}

} // namespace FirstShowingWarmUp
