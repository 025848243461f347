// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/SettingsSection.h"

class AppSettings;

// "GENERAL": launch at login, monitoring at start, the dock icon, the global
// shortcut shown for reference, and pasting a chosen item into the window in
// front.
class GeneralSection : public SettingsSection
{
    Q_OBJECT

public:
    explicit GeneralSection(AppSettings& settings, QWidget* parent = nullptr);
};
