// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/PillButton.h"

#include "ui/common/Colors.h"
#include "ui/common/Icons.h"
#include "ui/settings/SettingsFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws a filled, rounded button with a symbol and a label, both as a widget and straight onto
// another painter. The static sizeFor() and paint() hold the shared measuring and drawing, and the
// widget's sizeHint() and paintEvent() pass their own state to them. Both measure with labelFont()
// and the same spacing, so a change to one must be made in the other or labels stop fitting.
constexpr int labelPixelSize = 13;
constexpr double pressedDarkening = 0.82;

} // namespace

PillButton::PillButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PillButton::setSymbol(const QString& name)
{
    m_symbol = name;
    updateGeometry();
    update();
}

void PillButton::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void PillButton::setForeground(const QColor& foreground)
{
    m_foreground = foreground;
    update();
}

QSize PillButton::sizeHint() const
{
    return sizeFor(text());
}

QFont PillButton::labelFont()
{
    return SettingsFonts::font(labelPixelSize, QFont::Bold);
}

QSize PillButton::sizeFor(const QString& text, int minimumHeight)
{
    const QFontMetrics metrics(labelFont());
    const int contentWidth = symbolSize + symbolSpacing + metrics.horizontalAdvance(text);
    const int contentHeight = std::max(symbolSize, metrics.height());
    // A 50 wide label gives 14 + 6 + 50 = 70 of content and 70 + 28 = 98 in all.
    return {contentWidth + 2 * horizontalPadding,
            std::max(contentHeight + 2 * verticalPadding, minimumHeight)};
}

void PillButton::paint(QPainter& painter, const QRectF& rect, const QString& symbol,
                       const QString& text, const QColor& fill, const QColor& foreground)
{
    // The painter belongs to the caller, so its font, pen and render hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(shape, fill);

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal contentWidth = symbolSize + symbolSpacing + metrics.horizontalAdvance(text);
    // Centres symbol and label as one block: 70 of content in a 120 wide rectangle starts 25 from
    // its left edge.
    const qreal left = rect.left() + (rect.width() - contentWidth) / 2;
    const qreal centreY = rect.center().y();
    const QPixmap symbolPixmap =
        Icons::pixmap(symbol, foreground, symbolSize, painter.device()->devicePixelRatioF());
    painter.drawPixmap(QPointF(left, centreY - symbolSize / 2.0), symbolPixmap);
    painter.setFont(font);
    painter.setPen(foreground);
    const QRectF textRect(left + symbolSize + symbolSpacing, rect.top(),
                          contentWidth - symbolSize - symbolSpacing, rect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor fill = m_fill;
    if (isDown()) {
        // darker() takes a percentage by which brightness is divided: int(100 / 0.82) is 121,
        // leaving about 83% of it.
        fill = fill.darker(int(100 / pressedDarkening));
    }
    const QColor foreground =
        m_foreground.isValid() ? m_foreground : palette().color(QPalette::Text);
    paint(painter, rect(), m_symbol, text(), fill,
          isEnabled() ? foreground : Colors::withOpacity(foreground, 0.5));
    if (hasFocus()) {
        // paint() restored the painter, so antialiasing has to be switched on again.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the ring inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    }
}
