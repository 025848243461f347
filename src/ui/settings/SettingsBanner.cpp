// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsBanner.h"

#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/settings/SettingsFonts.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Shows an outcome as white text on a tinted, rounded plate that goes away by itself.
// showMessage() stores the text and the error flag, shows the widget and restarts a single-shot
// timer, whose timeout runs dismiss(). The plate's colour is not stored: paintEvent() asks
// fillColor() each time, so it fits the current colour scheme.
constexpr double cornerRadius = 12.0;
constexpr double fillOpacity = 0.88;
// What white text needs from its plate to read well (WCAG AA for small text).
constexpr double legibleContrast = 4.5;

// Undoes the sRGB gamma of each channel and adds the channels up by weight. The weights sum to 1,
// so black gives 0, white 1 and pure green 0.7152; alpha is ignored.
double relativeLuminance(const QColor& color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

// The standard red and green are bright; white text on them is hard to read.
// Deepens the tint, keeping its hue, until white text reads well on it.
QColor deepenedForWhiteText(QColor color)
{
    // A contrast of 4.5 needs a luminance of at most about 0.183 (1.05 / 4.5 - 0.05). Each step
    // divides the HSV value by 1.06; the cap of 20 steps leaves about 31 percent of it.
    for (int step = 0; step < 20 && SettingsBanner::whiteTextContrast(color) < legibleContrast;
         ++step) {
        color = color.darker(106);
    }
    return color;
}

} // namespace

SettingsBanner::SettingsBanner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("banner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("bannerText"));
    m_text->setFont(SettingsFonts::font(13, QFont::DemiBold));
    m_text->setWordWrap(true);
    // Without this, a message that contains something like a tag could be taken for rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette textPalette;
    textPalette.setColor(QPalette::WindowText, Qt::white);
    m_text->setPalette(textPalette);
    layout->addWidget(m_text);

    m_dismissTimer.setSingleShot(true);
    m_dismissTimer.setInterval(dismissDelayMs);
    connect(&m_dismissTimer, &QTimer::timeout, this, &SettingsBanner::dismiss);
    hide();
}

void SettingsBanner::showMessage(const QString& message, bool isError)
{
    m_dismissTimer.stop();
    m_message = message;
    m_isError = isError;
    m_text->setText(message);
    show();
    // show() does nothing on a visible banner, so a change from green to red needs its own
    // repaint.
    update();
    m_dismissTimer.start();
}

QColor SettingsBanner::fillColor() const
{
    const ColorScheme scheme = Colors::colorScheme(*this);
    const Rgba tint =
        m_isError ? ThemePalette::systemRed(scheme) : ThemePalette::systemGreen(scheme);
    // The tint is deepened while opaque; the opacity comes last and plays no part in the contrast
    // measured.
    return Colors::withOpacity(deepenedForWhiteText(Colors::toQColor(tint)), fillOpacity);
}

double SettingsBanner::whiteTextContrast(const QColor& plate)
{
    // White's luminance of 1 plus the same 0.05 gives 1.05, so the ratio runs from 1 on white to
    // 21 on black.
    return 1.05 / (relativeLuminance(plate) + 0.05);
}

void SettingsBanner::setShadowed(bool shadowed)
{
    if (shadowed == isShadowed()) {
        return;
    }
    if (shadowed) {
        m_shadow = new QGraphicsDropShadowEffect(this);
        m_shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.15f));
        m_shadow->setBlurRadius(12);
        m_shadow->setOffset(0, 4);
        setGraphicsEffect(m_shadow);
    } else {
        // This deletes the installed effect, so the pointer must be cleared too; isShadowed()
        // relies on it.
        setGraphicsEffect(nullptr);
        m_shadow = nullptr;
    }
}

void SettingsBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

void SettingsBanner::dismiss()
{
    m_message.clear();
    hide();
}
