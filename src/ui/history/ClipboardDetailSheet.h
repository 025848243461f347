// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QColor>
#include <QDialog>
#include <QSize>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <optional>

class DetailImageView;
class DetailTextBlocks;
class DetailTextHighlighter;
class DetailTextView;
class PillButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// One item in full, as a modal sheet over the history window: its title and
// time, the copy button, and the whole text, selectable and monospaced, with
// the search matches highlighted, or a picture scaled to fit. A sensitive
// item stays behind a notice until "Reveal Content" is pressed; its text is
// never highlighted, and it is put into the text view (a picture read) only
// while revealed. The sheet shows the item as it was when opened.
class ClipboardDetailSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize minimumSheetSize{700, 500};
    static constexpr int textPixelSize = 13;

    // Reads a picture's bytes, which lists do not hold; nothing when it
    // cannot be read, and the thumbnail stays.
    using ImageLoader = std::function<std::optional<ClipboardImage>(const QUuid&)>;

    ClipboardDetailSheet(const ClipboardItem& item, const QString& query, const QColor& accentColor,
                         const QColor& accentForegroundColor, std::function<void()> copyAction,
                         ImageLoader loadImage, QWidget* parent = nullptr);
    ~ClipboardDetailSheet() override;

    const ClipboardItem& item() const { return m_item; }
    QString title() const;
    bool isSensitiveContentRevealed() const { return m_isSensitiveContentRevealed; }
    bool isHiddenNoticeShown() const;
    // The text view, empty while a sensitive item is hidden.
    QPlainTextEdit* textView() const;
    // A picture's view, empty while a sensitive picture is hidden.
    DetailImageView* imageView() const { return m_image; }
    // Nothing for an item that is not sensitive.
    PillButton* revealButton() const { return m_reveal; }
    PillButton* copyButton() const { return m_copy; }
    QPushButton* closeButton() const { return m_close; }
    // The highlighted ranges of the text view, in document positions.
    QList<QTextLayout::FormatRange> highlights() const;

private:
    QWidget* makeHeader(const QColor& accentColor, const QColor& accentForegroundColor);
    QWidget* makeContentArea();
    QWidget* makeHiddenNotice(QWidget* parent);
    void setSensitiveContentRevealed(bool revealed);
    void showContent();
    void showText();
    void showPicture();

    ClipboardItem m_item;
    QString m_query;
    std::function<void()> m_copyAction;
    ImageLoader m_loadImage;
    bool m_isSensitiveContentRevealed = false;

    QLabel* m_title = nullptr;
    PillButton* m_reveal = nullptr;
    PillButton* m_copy = nullptr;
    QPushButton* m_close = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_hiddenNotice = nullptr;
    DetailTextView* m_text = nullptr;
    DetailImageView* m_image = nullptr;
    std::unique_ptr<DetailTextBlocks> m_blocks;
    DetailTextHighlighter* m_highlighter = nullptr;
};
