// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/AppSettings.h"
#include "settings/SettingsEnums.h"
#include "settings/Subscribe.h"
#include "ui/settings/SettingsPicker.h"
#include "ui/settings/ToggleSwitch.h"

#include <QComboBox>
#include <QSignalBlocker>

// Ties a control to one setting: the control shows the setting's current and
// every later value (whoever assigns it), and a change made with the control
// is assigned to the setting at once.
namespace SettingsBinding {

// A pop-up picker listing every case of `Enum` by title, in picker order; the
// wheel passes over it.
template <typename Enum> QComboBox* makePicker(QWidget* parent = nullptr)
{
    auto* picker = new SettingsPicker(parent);
    for (const Enum value : allCases<Enum>()) {
        picker->addItem(title(value), static_cast<int>(value));
    }
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return picker;
}

template <typename Enum> Enum selectedCase(const QComboBox* picker)
{
    return static_cast<Enum>(picker->currentData().toInt());
}

// Shows `value` without reporting it as the user's choice.
template <typename Enum> void showCase(QComboBox* picker, Enum value)
{
    const QSignalBlocker blocker(picker);
    picker->setCurrentIndex(picker->findData(static_cast<int>(value)));
}

template <typename Enum>
void bindPicker(QComboBox* picker, AppSettings& settings, Enum (AppSettings::*getter)() const,
                void (AppSettings::*setter)(Enum), void (AppSettings::*changed)(Enum))
{
    subscribe(&settings, getter, changed, picker,
              [picker](Enum value) { showCase(picker, value); });
    QObject::connect(picker, &QComboBox::currentIndexChanged, picker,
                     [picker, settings = &settings, setter] {
                         (settings->*setter)(selectedCase<Enum>(picker));
                     });
}

inline void bindToggle(ToggleSwitch* toggle, AppSettings& settings,
                       bool (AppSettings::*getter)() const, void (AppSettings::*setter)(bool),
                       void (AppSettings::*changed)(bool))
{
    subscribe(&settings, getter, changed, toggle, [toggle](bool value) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(value);
        toggle->update();
    });
    QObject::connect(toggle, &ToggleSwitch::toggled, toggle,
                     [settings = &settings, setter](bool value) { (settings->*setter)(value); });
}

} // namespace SettingsBinding
