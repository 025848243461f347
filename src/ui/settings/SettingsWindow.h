// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/SettingsView.h"

#include <QSize>
#include <QWidget>

// The settings window: the settings screen in window use, at least 700 x 820
// and first 900 wide, never larger than the screen's free area, where the form
// scrolls instead.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(const SettingsViewServices& services = {}, QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }

    // `wanted` shrunk to fit `available` (a screen's free area), never below 1 x 1.
    static QSize fittedTo(QSize wanted, QSize available);

private:
    SettingsView* m_view = nullptr;
};
