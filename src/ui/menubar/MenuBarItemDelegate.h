// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QStyledItemDelegate>
#include <QUuid>
#include <QVariantAnimation>
#include <optional>

class AppSettings;
class RecentItemsModel;

// Paints one popover row: a picture's thumbnail beside its caption, the
// item's first line (masked for a sensitive item, search matches highlighted
// otherwise) cut with an ellipsis, the capture time with the "Sensitive" tag,
// the first nine rows' Alt+digit number at the right, the current row's
// highlight in the accent colour, and the divider under the row.
class MenuBarItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int padding = 8;
    static constexpr int lineSpacing = 4;
    static constexpr int hoverFadeMs = 120;

    MenuBarItemDelegate(AppSettings& settings, const RecentItemsModel& model,
                        QObject* parent = nullptr);

    // The current row's item; the highlight fades from the old row to the new.
    void setCurrentItem(const std::optional<QUuid>& id);

    // What a row's text line shows before it is cut to the row's width, and
    // whether more of the item follows it.
    struct TextLine
    {
        QString text;
        bool continues = false;
    };
    static TextLine textLine(const ClipboardItem& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void repaintNeeded();

private:
    double highlightAmount(const QUuid& id) const;
    // Where a picture's thumbnail goes in the row's padded content rectangle.
    static QRectF thumbnailSlot(const QRectF& content);
    static void paintThumbnail(QPainter& painter, const QRectF& slot, const ClipboardItem& item,
                               const QColor& text);
    void paintMetaLine(QPainter& painter, const QRectF& rect, const ClipboardItem& item,
                       const QColor& secondary) const;
    static void paintNumberHint(QPainter& painter, const QRectF& rect, int number,
                                const QColor& secondary);

    AppSettings& m_settings;
    const RecentItemsModel& m_model;
    std::optional<QUuid> m_current;
    std::optional<QUuid> m_fading;
    QVariantAnimation m_hoverAnimation;
};
