// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/SettingsSection.h"

class AppSettings;

// "APPEARANCE": theme, font size and accent colour.
class AppearanceSection : public SettingsSection
{
    Q_OBJECT

public:
    explicit AppearanceSection(AppSettings& settings, QWidget* parent = nullptr);
};
