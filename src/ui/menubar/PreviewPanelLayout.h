// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// The size and place of the hover preview card, decided from character and
// line counts alone so that resting on a row never waits for text layout.
namespace PreviewPanelLayout {

inline constexpr QSize maxCardSize{500, 300};
inline constexpr QSize minCardSize{260, 110};
// The box a picture is fitted into above its caption.
inline constexpr QSize pictureBox{240, 160};
// Space between the picture and its caption, and around the card's content.
inline constexpr int pictureSpacing = 8;
inline constexpr int contentPadding = 16;
// Transparent margin on every side of the card that leaves room for its shadow.
inline constexpr int shadowPadding = 24;
// Space between the panel and the popover, and between the panel and the screen's edges.
inline constexpr int gap = 8;

// What the card's text shows: the masked form for a sensitive item, otherwise
// the whole content (a picture's caption).
QString previewText(const ClipboardItem& item);

// Laying out a multi-megabyte text would freeze the program for seconds on a
// mere hover, and no one reads that much in a card: a text longer than this
// is cut at a character boundary and ends in a line holding an ellipsis.
inline constexpr qsizetype maxShownLength = 10'000;
QString shownText(const QString& previewText);

struct Card
{
    QSize size;
    // Whether the text sits in a scroll area (with visible indicators).
    bool scrolls = false;
    friend bool operator==(const Card&, const Card&) = default;
};

// A picture's card fits the picture above its one-line caption; a sensitive
// picture's card is the mask's, like a text's.
Card cardFor(const ClipboardItem& item);

// The card enlarged by the shadow margin on every side.
QSize panelSize(QSize cardSize);

// Top-left corner of a panel of `panelSize` beside the popover: to its left, or
// to its right when the left side leaves less than `gap` to the visible frame;
// centred on the row (or on the popover without one) and kept `gap` inside the
// visible frame, the top edge winning when the panel is taller than the frame.
QPoint panelPosition(const QRect& popoverFrame, QSize panelSize,
                     const std::optional<QRect>& rowFrame, const QRect& visibleFrame);

} // namespace PreviewPanelLayout
