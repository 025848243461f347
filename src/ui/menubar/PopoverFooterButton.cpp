// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverFooterButton.h"

#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Draws the footer button itself, in colours derived from the accent setting and the current light
// or dark scheme. fillColor and titleColor are worked out afresh at each paint, so nothing but the
// shadow is stored. restyle runs at construction, on a settings change and on a palette change; it
// adds, updates or removes the Aurora shadow and then asks for a repaint.
constexpr double cornerRadius = 6.0;
constexpr int horizontalPadding = 14;
constexpr int buttonHeight = 28;
constexpr double borderedWash = 0.16;

// Relative luminance and contrast ratio as the WCAG define them.
double luminance(const QColor& color)
{
    const auto channel = [](double value) {
        // Undoes the sRGB curve, since luminance is a weighted sum of linear light; the three
        // weights add up to 1, so white gives 1 and black 0.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, so the order of the arguments does not matter. White against black
    // gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The accent as a title on `background`, darkened or lightened until it reads
// (a yellow title on a light window would otherwise all but vanish).
QColor legibleOn(const QColor& background, QColor accent)
{
    constexpr double readableContrast = 4.5;
    // Near 0.18 black and white contrast equally with the background (0.23 / 0.05 = 4.6 and 1.05 /
    // 0.23 = 4.57), so above it darkening has more room, below it lightening.
    const bool darken = luminance(background) > 0.18;
    // Pure yellow on white starts at about 1.07 and is darkened by a factor of 1.12 per step. The
    // limit of 16 ends the loop for colours that cannot get there, such as black, which lighter()
    // leaves black.
    for (int step = 0; step < 16 && contrast(accent, background) < readableContrast; ++step) {
        accent = darken ? accent.darker(112) : accent.lighter(112);
    }
    return accent;
}

} // namespace

PopoverFooterButton::PopoverFooterButton(const QString& title, Style style, Shadow auroraShadow,
                                         AppSettings& settings, QWidget* parent)
    : QPushButton(title, parent), m_style(style), m_auroraShadow(auroraShadow), m_settings(settings)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    // Reachable with Tab, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Repaints the button as the pointer enters and leaves, which the underMouse() test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(style == Style::prominent ? QFont::DemiBold : QFont::Medium);
    setFont(titleFont);
    connect(&m_settings, &AppSettings::changed, this, &PopoverFooterButton::restyle);
    restyle();
}

QColor PopoverFooterButton::fillColor() const
{
    const QColor accent =
        Colors::accent(m_settings.accentColorChoice(), Colors::colorScheme(*this));
    return m_style == Style::prominent ? accent : Colors::withOpacity(accent, borderedWash);
}

QColor PopoverFooterButton::titleColor() const
{
    if (m_style == Style::prominent) {
        return Colors::accentForeground(m_settings.accentColorChoice());
    }
    return legibleOn(palette().color(QPalette::Window),
                     Colors::accent(m_settings.accentColorChoice(), Colors::colorScheme(*this)));
}

QSize PopoverFooterButton::sizeHint() const
{
    // The height is fixed and only the width follows the title: 60 pixels of text give 88 by 28.
    return {fontMetrics().horizontalAdvance(text()) + 2 * horizontalPadding, buttonHeight};
}

void PopoverFooterButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
}

void PopoverFooterButton::restyle()
{
    if (ThemePalette::isAurora(m_settings.themeMode())) {
        if (m_shadow == nullptr) {
            m_shadow = new QGraphicsDropShadowEffect(this);
            setGraphicsEffect(m_shadow);
        }
        const QColor accent =
            Colors::accent(m_settings.accentColorChoice(), Colors::colorScheme(*this));
        m_shadow->setColor(Colors::withOpacity(accent, m_auroraShadow.opacity));
        // As for the preview card: Qt's blur radius is the whole fade.
        m_shadow->setBlurRadius(2 * m_auroraShadow.radius);
        m_shadow->setOffset(0, m_auroraShadow.offsetY);
    } else if (m_shadow != nullptr) {
        // setGraphicsEffect deletes the effect it replaces, so the pointer must be cleared as
        // well; otherwise the next switch to Aurora would use a dead object instead of making a
        // new one.
        setGraphicsEffect(nullptr);
        m_shadow = nullptr;
    }
    update();
}

void PopoverFooterButton::paintEvent(QPaintEvent*)
{
    QColor fill = fillColor();
    // Pressed is tested before hovered, because the pointer is normally over the button during a
    // press.
    if (isDown()) {
        fill = m_style == Style::prominent ? fill.darker(115) : Colors::withOpacity(fill, 1.8);
    } else if (underMouse()) {
        fill = m_style == Style::prominent ? fill.lighter(108) : Colors::withOpacity(fill, 1.4);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    if (hasFocus()) {
        painter.setPen(QPen(Colors::withOpacity(titleColor(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring's centre line lies 1.5 pixels inside the widget, so the 1.5 pixel stroke is not
        // clipped; the radius shrinks by the same 1 pixel to stay parallel to the fill's corner.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }
    // Set again after the shapes, whose pen was either none or the fainter ring colour.
    painter.setPen(titleColor());
    painter.setFont(font());
    painter.drawText(bounds, Qt::AlignCenter, text());
}
