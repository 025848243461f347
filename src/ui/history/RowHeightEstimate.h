// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "ui/history/ClipboardHistoryRow.h"

#include <QList>

// The height a history row will likely take, without laying its text out: the
// preview font is monospaced, so the lines an item fills follow from its
// characters and the columns of the text's width. Lays out a few rows once,
// one per line count, so that a guess of the right line count is the exact
// height. The list gives it to rows not yet on screen; a day of thousands of
// items then shows without laying out thousands of texts.
class RowHeightEstimate
{
public:
    RowHeightEstimate(const HistoryRowStyle& style, int width);

    int width() const { return m_width; }
    int heightOf(const ClipboardItem& item) const;

private:
    int lineCountOf(const QString& text) const;

    int m_width;
    int m_maxLines;
    int m_columns;
    // Indexed by line count less one.
    QList<int> m_heights;
    int m_sensitiveHeight;
    int m_pictureHeight;
};
