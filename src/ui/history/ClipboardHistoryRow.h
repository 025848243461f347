// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "settings/SettingsEnums.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>

class QPainter;

// What every row of the list shares: the window's search text and display
// settings.
struct HistoryRowStyle
{
    QString query;
    int previewLines = 3;
    int fontSize = 14;
    QColor accentColor;
    QColor accentForegroundColor;
    ColorScheme colorScheme = ColorScheme::light;
    QColor textColor;
    bool isSelectionMode = false;

    friend bool operator==(const HistoryRowStyle&, const HistoryRowStyle&) = default;
};

// What belongs to one row on screen. The levels ease the hover highlight and
// the "Copied" confirmation in and out; without them a row is drawn at rest in
// the state its flags give.
struct HistoryRowState
{
    bool isSelected = false;
    bool isHovered = false;
    bool didCopy = false;
    // The keyboard's row: the list's current row while the list has the focus.
    bool isCurrent = false;
    std::optional<double> hoverLevel;
    std::optional<double> copiedLevel;
};

// One item of the history list, laid out for a width: the preview text with
// its matches highlighted (never for a sensitive item, whose text is masked),
// beside a picture's thumbnail (never for a sensitive one), the capture time,
// the "Sensitive" tag, the copy button or, in selection mode, the check box.
// The row is a value built for painting and hit-testing; the list creates it
// only for rows on screen.
class ClipboardHistoryRow
{
public:
    enum class Part
    {
        outside,
        row,
        checkBox,
        copyButton
    };

    // Space around the row inside its list cell, and the divider below it.
    static constexpr int outerVerticalPadding = 8;
    static constexpr int dividerPadding = 2;
    static constexpr int padding = 10;
    static constexpr int spacing = 10;
    static constexpr int textSpacing = 12;
    static constexpr int detailSpacing = 8;
    static constexpr int checkBoxSize = 24;
    static constexpr int copyButtonMinimumHeight = 36;
    static constexpr qreal cornerRadius = 10.0;
    // The box a picture's thumbnail is fitted into, about three lines of text
    // high, so that every picture's row has the same height.
    static constexpr QSize thumbnailSize{96, 64};

    ClipboardHistoryRow(const ClipboardItem& item, const HistoryRowStyle& style,
                        const HistoryRowState& state, int width);
    ~ClipboardHistoryRow();

    ClipboardHistoryRow(const ClipboardHistoryRow&) = delete;
    ClipboardHistoryRow& operator=(const ClipboardHistoryRow&) = delete;

    // Height of the whole list cell: the row, its padding and the divider.
    int height() const;
    // `cell` is the list cell, as wide as the width the row was built for.
    void paint(QPainter& painter, const QRect& cell) const;
    Part partAt(const QRect& cell, const QPoint& point) const;
    // Where a part lies in the cell; empty when the row has no such part.
    QRect rectOf(const QRect& cell, Part part) const;

    // The text the row lays out: the masked text for a sensitive item.
    const QString& shownText() const { return m_shownText; }
    // The highlighted ranges of shownText().
    QList<QTextLayout::FormatRange> highlights() const;
    // Lines drawn, and whether the last one ends in an ellipsis.
    int lineCount() const;
    bool isElided() const { return m_isElided; }
    QColor previewColor() const;
    QColor background() const;
    // The ring that marks the keyboard's row; transparent on any other row.
    QColor focusRing() const;

    static QString maskedText();
    static QFont previewFont(const HistoryRowStyle& style);
    // The width the preview text of a text item is laid out in, in a row
    // `width` wide.
    static int textWidth(const HistoryRowStyle& style, int width);
    // A picture shows its thumbnail unless it is sensitive.
    bool showsThumbnail() const { return m_item.isImage() && !m_item.isSensitive; }

private:
    struct Geometry;

    Geometry geometry(const QRect& cell) const;
    double copiedLevel() const;
    // The label and symbol switch halfway through the transition.
    bool showsCopied() const;
    void layoutPreview(qreal width);
    void paintThumbnail(QPainter& painter, const QRect& rect) const;
    void paintDetailLine(QPainter& painter, const QRect& rect) const;
    void paintCheckBox(QPainter& painter, const QRect& rect) const;

    ClipboardItem m_item;
    HistoryRowStyle m_style;
    HistoryRowState m_state;
    int m_width;
    QString m_shownText;
    std::unique_ptr<QTextLayout> m_layout;
    bool m_isElided = false;
    qreal m_textHeight = 0;
};
