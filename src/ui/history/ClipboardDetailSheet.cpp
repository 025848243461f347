// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/ClipboardDetailSheet.h"

#include "core/ClipboardFormatting.h"
#include "ui/common/Colors.h"
#include "ui/common/HighlightFormatter.h"
#include "ui/common/Icons.h"
#include "ui/history/DetailImageView.h"
#include "ui/history/DetailTextBlocks.h"
#include "ui/history/DetailTextHighlighter.h"
#include "ui/history/DetailTextView.h"
#include "ui/history/PillButton.h"
#include "ui/settings/SecondaryLabel.h"
#include "ui/settings/SettingsFonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Shows one clipboard item in a window-modal dialog, as text with the search matches marked or as
// a picture. The header and a stack of three pages (text, picture, hidden notice) are built first,
// and only then is a page filled and raised. An ordinary item is shown at once. A sensitive one
// starts on the notice, and its reveal button switches between filling the page and emptying it
// again. Pictures appear first as their thumbnail and then from the full data when that can be
// had.
constexpr int sheetPadding = 20;
constexpr int sheetSpacing = 16;
constexpr int textPadding = 16;
constexpr int noticeSymbolSize = 40;
constexpr qreal outlineRadius = 8.0;

// Draws the rounded outline of the content area around whatever it holds;
// the children keep a transparent background inside it.
class OutlinedArea final : public QWidget
{
public:
    explicit OutlinedArea(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Colors::withOpacity(QColor(128, 128, 128), 0.25), 1.0));
        painter.setBrush(Qt::NoBrush);
        // A pen one pixel wide is centred on its path, so the half-pixel inset makes it cover
        // exactly the outermost pixels, from 0 to 1 rather than from -0.5 to 0.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), outlineRadius,
                                outlineRadius);
    }
};

// The symbol of the hidden notice, tinted for the appearance it is shown in.
class NoticeSymbol final : public QLabel
{
public:
    explicit NoticeSymbol(QWidget* parent) : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        updateSymbol();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        // The tint is baked into the pixmap, so a new appearance needs a new rendering.
        if (event->type() == QEvent::PaletteChange) {
            updateSymbol();
        }
    }

private:
    void updateSymbol()
    {
        setPixmap(Icons::pixmap(QStringLiteral("eye.slash.fill"),
                                Colors::secondaryLabel(Colors::colorScheme(*this)),
                                noticeSymbolSize, devicePixelRatioF()));
    }
};

} // namespace

// Keeps its own copy of the item and the query. The copy action is called without a check and must
// hold a function, whereas the image loader may be empty.
ClipboardDetailSheet::ClipboardDetailSheet(const ClipboardItem& item, const QString& query,
                                           const QColor& accentColor,
                                           const QColor& accentForegroundColor,
                                           std::function<void()> copyAction, ImageLoader loadImage,
                                           QWidget* parent)
    : QDialog(parent), m_item(item), m_query(query), m_copyAction(std::move(copyAction)),
      m_loadImage(std::move(loadImage))
{
    setObjectName(QStringLiteral("clipboardDetailSheet"));
    // A dialog does not inherit its parent's palette; the sheet takes the
    // window's appearance from the start, so its colours are chosen for it.
    if (parent != nullptr) {
        setPalette(parent->palette());
    }
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSheetSize);
    setFont(SettingsFonts::body());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sheetPadding, sheetPadding, sheetPadding, sheetPadding);
    layout->setSpacing(sheetSpacing);
    // The header and the content area must both exist before the item is shown below, since that
    // step changes the reveal button as well as the pages.
    layout->addWidget(makeHeader(accentColor, accentForegroundColor));
    layout->addWidget(makeContentArea(), 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(m_close);
    layout->addLayout(footer);

    setWindowTitle(title());
    if (m_item.isSensitive) {
        // Goes through the same path as the button, which also gives the button its first symbol
        // and text.
        setSensitiveContentRevealed(false);
    } else {
        showContent();
    }
    // Keyboard focus starts on Close, not on the reveal or copy button that come before it in the
    // sheet.
    m_close->setFocus();
}

// Defined here because destroying the owned text blocks needs their complete type, which this file
// includes.
ClipboardDetailSheet::~ClipboardDetailSheet() = default;

QString ClipboardDetailSheet::title() const
{
    return m_item.isSensitive ? tr("Sensitive Clipboard Item") : tr("Clipboard Item");
}

QPlainTextEdit* ClipboardDetailSheet::textView() const
{
    return m_text;
}

bool ClipboardDetailSheet::isHiddenNoticeShown() const
{
    // Asks the stack which page is up instead of trusting the reveal flag, so the answer is what
    // is really on view.
    return m_content->currentWidget() == m_hiddenNotice;
}

// Reads the marks back from the layouts of the text blocks, so it reports what was applied and not
// what was requested. A match that runs over several blocks comes back as one range for each.
QList<QTextLayout::FormatRange> ClipboardDetailSheet::highlights() const
{
    QList<QTextLayout::FormatRange> ranges;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        for (QTextLayout::FormatRange range : block.layout()->formats()) {
            // Layout formats count from the start of their block: a mark at 3 in a block at
            // position 10 becomes 13 in the document. The range is a copy, so the layout is not
            // altered.
            range.start += block.position();
            ranges.append(range);
        }
    }
    return ranges;
}

QWidget* ClipboardDetailSheet::makeHeader(const QColor& accentColor,
                                          const QColor& accentForegroundColor)
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = new QLabel(title(), header);
    m_title->setObjectName(QStringLiteral("sheetTitle"));
    m_title->setFont(SettingsFonts::font(22, QFont::Bold));
    titles->addWidget(m_title);
    // A picture's caption names its size and type; a sensitive one's is kept
    // back with the picture.
    const QString timestamp = ClipboardFormatting::timestamp(m_item.createdAt);
    auto* time = new SecondaryLabel(m_item.isImage() && !m_item.isSensitive
                                        ? m_item.content + QStringLiteral(" \u00b7 ") + timestamp
                                        : timestamp,
                                    header);
    time->setObjectName(QStringLiteral("sheetTime"));
    titles->addWidget(time);
    row->addLayout(titles);
    row->addStretch(1);

    // Only a sensitive item gets this button, and setSensitiveContentRevealed() uses it without a
    // check, so that method must not be called for other items.
    if (m_item.isSensitive) {
        m_reveal = new PillButton(header);
        m_reveal->setObjectName(QStringLiteral("revealButton"));
        // The fill is computed once from the palette the sheet has now, which is why the
        // constructor sets the palette before it builds the header.
        m_reveal->setFill(
            Colors::withOpacity(Colors::secondaryLabel(Colors::colorScheme(*this)), 0.14));
        connect(m_reveal, &PillButton::clicked, this,
                [this] { setSensitiveContentRevealed(!m_isSensitiveContentRevealed); });
        row->addWidget(m_reveal, 0, Qt::AlignTop);
    }

    m_copy = new PillButton(header);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    m_copy->setSymbol(QStringLiteral("document.on.document"));
    m_copy->setText(tr("Copy"));
    m_copy->setFill(accentColor);
    m_copy->setForeground(accentForegroundColor);
    connect(m_copy, &PillButton::clicked, this, [this] { m_copyAction(); });
    row->addWidget(m_copy, 0, Qt::AlignTop);
    return header;
}

QWidget* ClipboardDetailSheet::makeContentArea()
{
    auto* area = new OutlinedArea(this);
    auto* layout = new QVBoxLayout(area);
    // Leaves one pixel free on each side for the outline, which the area paints beneath its
    // children.
    layout->setContentsMargins(1, 1, 1, 1);
    m_content = new QStackedWidget(area);
    layout->addWidget(m_content);

    m_text = new DetailTextView(m_content);
    m_text->setObjectName(QStringLiteral("contentText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(SettingsFonts::monospaced(textPixelSize));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks between words where possible and inside a word that is longer than the line, such as
    // a long web address, so that no text runs off to the side.
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->document()->setDocumentMargin(textPadding);
    // Only the background is the view's own; the text colours follow the sheet.
    QPalette transparentBase;
    transparentBase.setColor(QPalette::Base, Qt::transparent);
    m_text->setPalette(transparentBase);
    m_content->addWidget(m_text);

    m_image = new DetailImageView(m_content);
    m_image->setObjectName(QStringLiteral("contentImage"));
    m_content->addWidget(m_image);

    m_hiddenNotice = makeHiddenNotice(m_content);
    m_content->addWidget(m_hiddenNotice);
    return area;
}

QWidget* ClipboardDetailSheet::makeHiddenNotice(QWidget* parent)
{
    auto* notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("hiddenNotice"));
    auto* layout = new QVBoxLayout(notice);
    layout->setContentsMargins(textPadding, textPadding, textPadding, textPadding);
    layout->setSpacing(12);
    // Together with the stretch at the end, this keeps the symbol and texts centred vertically at
    // any height.
    layout->addStretch(1);
    layout->addWidget(new NoticeSymbol(notice));

    auto* heading = new QLabel(tr("Sensitive Item Hidden"), notice);
    heading->setFont(SettingsFonts::font(20, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* message = new SecondaryLabel(
        tr("Use Reveal Content only when you intentionally want this item visible on screen."),
        notice);
    message->setFont(SettingsFonts::font(14));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);
    layout->addStretch(1);
    return notice;
}

// Switches a sensitive item between its content and the notice. Hiding empties both views and
// drops the text blocks, so each reveal builds the content anew from the item.
void ClipboardDetailSheet::setSensitiveContentRevealed(bool revealed)
{
    m_isSensitiveContentRevealed = revealed;
    m_reveal->setSymbol(revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    m_reveal->setText(revealed ? tr("Hide Content") : tr("Reveal Content"));
    if (revealed) {
        showContent();
        return;
    }
    // The text or picture leaves the view as well, not just the screen.
    m_text->clearBlocks();
    // Freed only after clearBlocks(), because showText() handed the view a bare pointer to these
    // blocks.
    m_blocks.reset();
    m_image->clear();
    m_content->setCurrentWidget(m_hiddenNotice);
}

void ClipboardDetailSheet::showContent()
{
    if (m_item.isImage()) {
        showPicture();
    } else {
        showText();
    }
}

// Works in two steps: the thumbnail held by the item is put up first, then the full picture is
// decoded if its data is available. If the loader is missing or returns nothing, the thumbnail
// stays.
void ClipboardDetailSheet::showPicture()
{
    const ClipboardImage& image = m_item.image;
    // The recorded size is that of the whole picture, passed along because the thumbnail's own
    // size may be smaller.
    m_image->showImage(QImage::fromData(image.thumbnail, "PNG"), QSize(image.width, image.height));
    m_content->setCurrentWidget(m_image);
    // The loader is asked only when the item carries no data of its own and a loader was given; in
    // other cases the item's image is used as it is.
    const std::optional<ClipboardImage> whole =
        image.data.isEmpty() && m_loadImage ? m_loadImage(m_item.id) : image;
    if (whole && !whole->data.isEmpty()) {
        m_image->decodeAndShow(whole->data);
    }
}

void ClipboardDetailSheet::showText()
{
    // The old highlighter holds ranges for the previous text, so it goes before new text comes in.
    // The pointer is reset because a new one is made only when there are matches.
    delete m_highlighter;
    m_highlighter = nullptr;
    m_blocks = std::make_unique<DetailTextBlocks>(m_item.content);
    m_text->showBlocks(m_blocks.get());
    // A sensitive item is never highlighted, revealed or not.
    const QString query = m_item.isSensitive ? QString() : m_query;
    // These ranges count positions in the item's content, which need not be the positions in the
    // document.
    const QList<QTextLayout::FormatRange> ranges =
        HighlightFormatter::formatRanges(m_item.content, query, Colors::colorScheme(*this));
    if (!ranges.isEmpty()) {
        QList<QTextLayout::FormatRange> documentRanges;
        documentRanges.reserve(ranges.size());
        for (const QTextLayout::FormatRange& range : ranges) {
            const int start = m_blocks->toDocument(range.start);
            // The end is converted by itself instead of adding the old length: if 4 became 6 and 9
            // became 12, the length would be 6 and no longer 5.
            const int end = m_blocks->toDocument(range.start + range.length);
            documentRanges.append({start, end - start, range.format});
        }
        // The document becomes the highlighter's parent and deletes it if showText() has not done
        // so before.
        m_highlighter = new DetailTextHighlighter(documentRanges, m_text->document());
        // At once rather than on the next turn of the event loop, so the text
        // is never shown unmarked.
        m_highlighter->rehighlight();
    }
    // Raised last, when the text and its marks are already in place.
    m_content->setCurrentWidget(m_text);
}
