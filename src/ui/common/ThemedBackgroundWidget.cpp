// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/ThemedBackgroundWidget.h"

#include "settings/AppSettings.h"
#include "ui/common/Colors.h"

#include <QPainter>

// Connects the shared background painting to a widget and to the settings, which are held by
// reference and must outlive it.
ThemedBackgroundWidget::ThemedBackgroundWidget(BackgroundSurface surface, QWidget* parent)
    : ThemedBackgroundWidget(surface, AppSettings::shared(), parent)
{
}

ThemedBackgroundWidget::ThemedBackgroundWidget(BackgroundSurface surface, AppSettings& settings,
                                               QWidget* parent)
    : QWidget(parent), m_surface(surface), m_settings(settings)
{
    // Qt no longer clears the area before painting, so paintEvent() has to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // update() has several overloads; this picks the one without arguments.
    connect(&m_settings, &AppSettings::changed, this, qOverload<>(&QWidget::update));
}

void ThemedBackgroundWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter, rect(), m_surface, m_settings.themeMode(),
                    m_settings.accentColorChoice(), Colors::colorScheme(*this));
}
