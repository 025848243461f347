// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/DetailTextView.h"

#include "ui/history/DetailTextBlocks.h"

#include <QMimeData>
#include <QTextCursor>

// Fills the editor from a DetailTextBlocks and keeps the pointer, so that a copy can turn the
// selection's document positions back into the item's text.
DetailTextView::DetailTextView(QWidget* parent) : QPlainTextEdit(parent) {}

void DetailTextView::showBlocks(const DetailTextBlocks* blocks)
{
    m_blocks = blocks;
    setPlainText(blocks->documentText());
}

void DetailTextView::clearBlocks()
{
    m_blocks = nullptr;
    clear();
}

QMimeData* DetailTextView::createMimeDataFromSelection() const
{
    if (m_blocks == nullptr) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor cursor = textCursor();
    // Holds plain text only; the caller takes ownership.
    auto* data = new QMimeData;
    data->setText(m_blocks->textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}
