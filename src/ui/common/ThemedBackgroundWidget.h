// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/ThemedBackground.h"

#include <QWidget>

class AppSettings;

// A container that paints one themed surface behind its children, from the
// current theme and accent, in the appearance of its own palette; it repaints
// whenever a setting changes.
class ThemedBackgroundWidget : public QWidget
{
    Q_OBJECT

public:
    // Reads AppSettings::shared().
    explicit ThemedBackgroundWidget(BackgroundSurface surface, QWidget* parent = nullptr);
    ThemedBackgroundWidget(BackgroundSurface surface, AppSettings& settings,
                           QWidget* parent = nullptr);

    BackgroundSurface surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BackgroundSurface m_surface;
    AppSettings& m_settings;
};
