// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/AppearanceSection.h"

#include "settings/AppSettings.h"
#include "ui/settings/SettingsBinding.h"

#include <QComboBox>

using namespace SettingsBinding;

// Lays out the settings rows for theme, font size and accent color, then ties each picker to its
// setting. Each picker goes to bindPicker() with the getter, setter and change signal of one
// AppSettings value, so this class needs no members of its own and its behavior is settled once
// construction ends.
AppearanceSection::AppearanceSection(AppSettings& settings, QWidget* parent)
    : SettingsSection(tr("APPEARANCE"), tr("Colors, fonts, and display style"), parent)
{
    auto* theme = makePicker<ThemeMode>();
    theme->setObjectName(QStringLiteral("themeModePicker"));
    addRow(tr("Theme"), theme);
    addHelpText(tr("Aurora themes only affect the menu bar popover, Settings, accent "
                   "buttons, and hover treatment. Clipboard rows remain clean and "
                   "readable."));

    auto* fontSize = makePicker<FontSizeChoice>();
    fontSize->setObjectName(QStringLiteral("fontSizeChoicePicker"));
    addRow(tr("Font Size"), fontSize);

    auto* accent = makePicker<AccentColorChoice>();
    accent->setObjectName(QStringLiteral("accentColorChoicePicker"));
    addRow(tr("Accent / Copy Icon Color"), accent);
    addHelpText(tr("The accent color is used for copy buttons and the menu bar icon."));

    // Getter, setter and signal must belong to the setting whose enum the picker was made for: the
    // ThemeMode picker goes with themeMode.
    bindPicker(theme, settings, &AppSettings::themeMode, &AppSettings::setThemeMode,
               &AppSettings::themeModeChanged);
    bindPicker(fontSize, settings, &AppSettings::fontSizeChoice, &AppSettings::setFontSizeChoice,
               &AppSettings::fontSizeChoiceChanged);
    bindPicker(accent, settings, &AppSettings::accentColorChoice,
               &AppSettings::setAccentColorChoice, &AppSettings::accentColorChoiceChanged);
}
