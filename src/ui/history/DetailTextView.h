// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

class DetailTextBlocks;

// The detail sheet's text view. Its document may cut very long lines into
// several blocks (DetailTextBlocks); a copied selection is taken from the
// item's own text, so it never carries those cuts.
class DetailTextView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DetailTextView(QWidget* parent = nullptr);

    // Shows the blocks' document; they must outlive the view or the next call.
    void showBlocks(const DetailTextBlocks* blocks);
    void clearBlocks();

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    const DetailTextBlocks* m_blocks = nullptr;
};
