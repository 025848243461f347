#pragma once

#include "ui/settings/SettingsSection.h"

class AppSettings;

// "GENERAL": launch at login, monitoring at start, the dock icon, and the
// global shortcut shown for reference.
class GeneralSection : public SettingsSection
{
    Q_OBJECT

public:
    explicit GeneralSection(AppSettings& settings, QWidget* parent = nullptr);
};
