// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/GeneralSection.h"

#include "settings/AppSettings.h"
#include "ui/settings/SecondaryLabel.h"
#include "ui/settings/SettingsBinding.h"
#include "ui/settings/SettingsFonts.h"
#include "ui/settings/ToggleSwitch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds the form rows for launch, monitoring, dock icon, shortcut and paste settings. Each
// control is made without a parent, handed to addRow(), which takes it over, and then bound to one
// property of AppSettings, so that setting and control follow each other. The shortcut row is
// bound to nothing: its keys are fixed text. The settings object must outlive the section, since
// the bindings keep a pointer to it.
ToggleSwitch* makeToggle(const char* objectName)
{
    auto* toggle = new ToggleSwitch;
    toggle->setObjectName(QString::fromLatin1(objectName));
    return toggle;
}

QWidget* makeShortcutInfo()
{
    auto* info = new QWidget;
    auto* layout = new QVBoxLayout(info);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* keys = new QLabel(QStringLiteral("Alt+Shift+V"), info);
    keys->setObjectName(QStringLiteral("globalShortcutKeys"));
    keys->setFont(SettingsFonts::monospaced(16, QFont::Medium));
    keys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(keys, 0, Qt::AlignRight);

    // A free function has no tr(), so the context is named by hand; it matches the class, which
    // keeps this string with the section's others.
    auto* note = new SecondaryLabel(
        QCoreApplication::translate(
            "GeneralSection",
            "Opens the menu bar popover even when Wrenfold is running in the background."),
        info);
    note->setFont(SettingsFonts::caption());
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    note->setWordWrap(true);
    // The wrapped note stays between 260 and 320 pixels wide, so it neither collapses into a
    // narrow column nor crowds out the row's label.
    note->setMinimumWidth(260);
    note->setMaximumWidth(320);
    layout->addWidget(note, 0, Qt::AlignRight);
    return info;
}

} // namespace

GeneralSection::GeneralSection(AppSettings& settings, QWidget* parent)
    : SettingsSection(tr("GENERAL"), tr("Launch behavior and quick access options"), parent)
{
    using namespace SettingsBinding;

    auto* launchAtLogin = makeToggle("launchAtLoginToggle");
    addRow(tr("Launch at Login"), launchAtLogin);
    // Getter, setter and signal must belong to the same setting. All the toggles here are bool, so
    // a mixed-up set would still compile.
    bindToggle(launchAtLogin, settings, &AppSettings::launchAtLogin, &AppSettings::setLaunchAtLogin,
               &AppSettings::launchAtLoginChanged);

    auto* startMonitoring = makeToggle("startMonitoringImmediatelyToggle");
    addRow(tr("Start Monitoring Immediately"), startMonitoring);
    bindToggle(startMonitoring, settings, &AppSettings::startMonitoringImmediately,
               &AppSettings::setStartMonitoringImmediately,
               &AppSettings::startMonitoringImmediatelyChanged);

    auto* showDockIcon = makeToggle("showDockIconToggle");
    addRow(tr("Show Dock Icon"), showDockIcon);
    bindToggle(showDockIcon, settings, &AppSettings::showDockIcon, &AppSettings::setShowDockIcon,
               &AppSettings::showDockIconChanged);

    addRow(tr("Global Shortcut"), makeShortcutInfo());

    auto* pasteAfterChoosing = makeToggle("pasteAfterChoosingToggle");
    addRow(tr("Paste After Choosing"), pasteAfterChoosing);
    bindToggle(pasteAfterChoosing, settings, &AppSettings::pasteAfterChoosing,
               &AppSettings::setPasteAfterChoosing, &AppSettings::pasteAfterChoosingChanged);

    // makePicker() fills in the items before bindPicker() looks for the current value among them;
    // in an empty picker findData() gives -1 and nothing would be selected.
    auto* pasteKeys = makePicker<PasteKeys>();
    pasteKeys->setObjectName(QStringLiteral("pasteKeysPicker"));
    addRow(tr("Paste Keys"), pasteKeys);
    // Must directly follow its row, because the card draws no separator above a help text.
    addHelpText(
        tr("Sent to the window in front after Shift+Enter or Shift+click in the popover, and after "
           "every choice with Paste After Choosing. Terminals paste with Ctrl+Shift+V."));
    bindPicker(pasteKeys, settings, &AppSettings::pasteKeys, &AppSettings::setPasteKeys,
               &AppSettings::pasteKeysChanged);
}
