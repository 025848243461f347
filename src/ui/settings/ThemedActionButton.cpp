// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ThemedActionButton.h"

#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

// Draws a push button in one of two ways, chosen at each paint by whether the theme mode is an
// aurora one. A change of settings or palette runs restyle, which adds, recolours or removes the
// shadow and asks for a repaint. paintEvent then either leaves the drawing to the style or fills
// the button itself, with the tint that the shadow is also made from.
constexpr int minimumButtonWidth = 92;
constexpr double cornerRadius = 6.0;

} // namespace

ThemedActionButton::ThemedActionButton(const QString& title, AppSettings& settings, Role role,
                                       Tint tint, QWidget* parent)
    : QPushButton(title, parent), m_settings(settings), m_role(role), m_tint(tint)
{
    setMinimumWidth(minimumButtonWidth);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    // Makes Qt repaint when the pointer enters or leaves, which the hover colour in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    connect(&m_settings, &AppSettings::changed, this, &ThemedActionButton::restyle);
    restyle();
}

QColor ThemedActionButton::red(ColorScheme scheme)
{
    return Colors::toQColor(ThemePalette::systemRed(scheme));
}

QColor ThemedActionButton::tintColor() const
{
    const ColorScheme scheme = Colors::colorScheme(*this);
    return m_tint != nullptr ? m_tint(scheme)
                             : Colors::accent(m_settings.accentColorChoice(), scheme);
}

QColor ThemedActionButton::titleColorOnTint() const
{
    // The accent's foreground is matched to the accent only, so a given tint takes a white title.
    if (m_tint != nullptr) {
        return Qt::white;
    }
    return Colors::accentForeground(m_settings.accentColorChoice());
}

bool ThemedActionButton::isProminent() const
{
    return ThemePalette::isAurora(m_settings.themeMode());
}

void ThemedActionButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // The shadow holds a copy of the tint, so it has to be coloured again when the palette
    // changes.
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
}

void ThemedActionButton::restyle()
{
    if (isProminent()) {
        if (m_shadow == nullptr) {
            m_shadow = new QGraphicsDropShadowEffect(this);
            m_shadow->setBlurRadius(12);
            m_shadow->setOffset(0, 4);
            // The widget takes ownership of the effect; m_shadow only refers to it.
            setGraphicsEffect(m_shadow);
        }
        m_shadow->setColor(Colors::withOpacity(tintColor(), 0.22));
    } else if (m_shadow != nullptr) {
        // This deletes the installed effect, so m_shadow must be cleared with it or the next
        // restyle would use a dangling pointer.
        setGraphicsEffect(nullptr);
        m_shadow = nullptr;
    }
    update();
}

void ThemedActionButton::paintEvent(QPaintEvent* event)
{
    if (!isProminent()) {
        if (m_role == Role::destructive) {
            // The standard button, but its title says that it deletes.
            QStyleOptionButton option;
            initStyleOption(&option);
            // A disabled one fades like the other buttons' titles.
            option.palette.setColor(QPalette::ButtonText,
                                    isEnabled() ? tintColor()
                                                : Colors::withOpacity(tintColor(), 0.45));
            QPainter painter(this);
            style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
            return;
        }
        QPushButton::paintEvent(event);
        return;
    }

    QColor fill = tintColor();
    // Disabled wins over pressed, and pressed over hovered.
    if (!isEnabled()) {
        fill = Colors::withOpacity(fill, 0.45);
    } else if (isDown()) {
        fill = fill.darker(118);
    } else if (underMouse()) {
        fill = fill.lighter(108);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlpha(150);
        painter.setPen(QPen(ring, 2.0));
        painter.setBrush(Qt::NoBrush);
        // The bounds lie 1 pixel inside the widget and the ring's path another 0.5, so the 2 pixel
        // pen covers 0.5 to 2.5 pixels from the edge and is not cut off.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
    painter.setPen(titleColorOnTint());
    painter.setFont(font());
    painter.drawText(bounds, Qt::AlignCenter, text());
}
