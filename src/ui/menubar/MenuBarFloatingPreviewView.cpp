// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarFloatingPreviewView.h"

#include "ui/common/Colors.h"
#include "ui/common/ThemedBackground.h"
#include "ui/common/ThumbnailCache.h"
#include "ui/menubar/MenuBarFonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Shows one clipboard item as a rounded card and paints the card's own background and border. The
// constructor builds a column with a picture label above a read-only text view. showItem() fills
// both and stores the theme and accent, which paintEvent() reads later, when Qt asks for a
// repaint. The text view stays see-through, so what paintEvent() draws shows behind the words.
constexpr double borderOpacity = 0.12;
constexpr double pictureCornerRadius = 8.0;

// The picture with rounded corners, as the card has.
QPixmap rounded(const QPixmap& picture)
{
    // A painter cannot draw on a null pixmap, so a missing picture goes back as it came, and
    // showItem() then hides its label.
    if (picture.isNull()) {
        return picture;
    }
    QPixmap result(picture.size());
    // size() counts device pixels. With the ratio set before the painter starts, the drawing below
    // works in logical units: a 400 x 200 pixmap at ratio 2 gets a 200 x 100 clip, and the radius
    // of 8 covers 16 device pixels.
    result.setDevicePixelRatio(picture.devicePixelRatio());
    // A new pixmap has undefined content, which would show in the corners outside the clip.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(), picture.deviceIndependentSize()), pictureCornerRadius,
                         pictureCornerRadius);
    painter.setClipPath(shape);
    painter.drawPixmap(0, 0, picture);
    return result;
}

} // namespace

MenuBarFloatingPreviewView::MenuBarFloatingPreviewView(QWidget* parent)
    : QWidget(parent), m_picture(new QLabel(this)), m_text(new QPlainTextEdit(this))
{
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picture->hide();
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(MenuBarFonts::monospaced(textPixelSize));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->document()->setDocumentMargin(0);
    // Beneath a picture the card leaves the text one line, less than a
    // scroll area asks for.
    m_text->setMinimumHeight(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(textPadding, textPadding, textPadding, textPadding);
    layout->setSpacing(PreviewPanelLayout::pictureSpacing);
    layout->addWidget(m_picture);
    layout->addWidget(m_text, 1);
}

void MenuBarFloatingPreviewView::showItem(const ClipboardItem& item,
                                          const PreviewPanelLayout::Card& card, ThemeMode theme,
                                          AccentColorChoice accent)
{
    m_theme = theme;
    m_accent = accent;
    setFixedSize(card.size);

    QPalette palette = this->palette();
    // A see-through base, together with the unfilled viewport, lets the card's background show
    // behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, item.isSensitive
                                         ? Colors::secondaryLabel(Colors::colorScheme(palette))
                                         : palette.color(QPalette::WindowText));
    m_text->setPalette(palette);
    m_text->setVerticalScrollBarPolicy(card.scrolls ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
    m_text->setPlainText(PreviewPanelLayout::shownText(PreviewPanelLayout::previewText(item)));
    const QPixmap picture =
        ThumbnailCache::shared().pixmap(item, PreviewPanelLayout::pictureBox, devicePixelRatioF());
    m_picture->setPixmap(rounded(picture));
    // At its own size: the text below takes what is left, one line.
    m_picture->setFixedSize(picture.deviceIndependentSize().toSize());
    m_picture->setVisible(!picture.isNull());
    // The text view is reused from item to item, so the scroll position is put back to the top for
    // the new one.
    m_text->verticalScrollBar()->setValue(0);
    update();
}

void MenuBarFloatingPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    const ColorScheme scheme = Colors::colorScheme(palette());

    painter.save();
    // The clip ends with restore(); left in place, it would also apply to the border stroked
    // below.
    painter.setClipPath(shape);
    paintBackground(painter, bounds, BackgroundSurface::previewCard, m_theme, m_accent, scheme);
    painter.restore();

    // Stroked inside the edge: half a pixel in from the bounds.
    painter.setPen(QPen(Colors::withOpacity(Colors::accent(m_accent, scheme), borderOpacity), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the rectangle, 17.5 for 18, so the stroke's arc shares its centre
    // with the card's corner.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                            cornerRadius - 0.5);
}
