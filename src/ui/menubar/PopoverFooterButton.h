// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

#include <QPushButton>

class AppSettings;
class QGraphicsDropShadowEffect;

// A footer button of the popover, tinted with the accent colour: prominent
// (filled with the accent, its title in the colour drawn on the accent) or
// bordered (a light wash of the accent under an accent-coloured title). Under
// an aurora theme it casts a soft shadow of the accent.
class PopoverFooterButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Style
    {
        prominent,
        bordered
    };

    struct Shadow
    {
        double opacity = 0.0;
        double radius = 0.0;
        double offsetY = 0.0;
    };

    PopoverFooterButton(const QString& title, Style style, Shadow auroraShadow,
                        AppSettings& settings, QWidget* parent = nullptr);

    Style buttonStyle() const { return m_style; }
    // The shadow cast now; nothing under a plain theme.
    const QGraphicsDropShadowEffect* shadow() const { return m_shadow; }
    QColor fillColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    Style m_style;
    Shadow m_auroraShadow;
    AppSettings& m_settings;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
};
