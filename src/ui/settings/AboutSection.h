// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/AppVersion.h"
#include "ui/settings/SettingsSection.h"

class ClipboardStore;
class QLabel;

// "ABOUT": the application, its version, and how many items the history holds
// and how much room it takes. The figures follow every change of the history.
class AboutSection : public SettingsSection
{
    Q_OBJECT

public:
    static constexpr const char* developerName = "Wrenfold contributors";

    AboutSection(ClipboardStore& store, const AppVersion& version, QWidget* parent = nullptr);

    // Re-reads the item count and the storage size.
    void refreshFigures();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void historyChanged();

    ClipboardStore& m_store;
    QLabel* m_itemCount = nullptr;
    QLabel* m_storageUsage = nullptr;
    bool m_figuresStale = false;
};
