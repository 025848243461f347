// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/ThemedBackgroundWidget.h"
#include "ui/settings/AppVersion.h"

#include <memory>

class AppSettings;
class BackupFileChooser;
class BackupSection;
class ClipboardStore;
class ConfirmationPrompter;
class QScrollArea;
class SettingsBanner;

// What the settings screen works with. Anything left null is the program's own:
// the shared settings and store, the file dialogs and the message boxes.
struct SettingsViewServices
{
    AppSettings* settings = nullptr;
    ClipboardStore* store = nullptr;
    BackupFileChooser* fileChooser = nullptr;
    ConfirmationPrompter* prompter = nullptr;
    AppVersion version = AppVersion::current();
};

// The settings screen: a header, the outcome banner, and the five sections
// (General, Data Board, Appearance, Data & Backup, About) over the themed
// background, in the appearance of the current theme. It is the content of
// the settings window and is also embedded in the main window.
class SettingsView : public ThemedBackgroundWidget
{
    Q_OBJECT

public:
    static constexpr QSize windowMinimumSize{700, 820};
    static constexpr int windowIdealWidth = 900;

    explicit SettingsView(bool isEmbedded = false, QWidget* parent = nullptr);
    SettingsView(const SettingsViewServices& services, bool isEmbedded, QWidget* parent = nullptr);
    ~SettingsView() override;

    bool isEmbedded() const { return m_isEmbedded; }

    // Shows the message at once and hides it 3 seconds after the last call.
    void showBanner(const QString& message, bool isError);
    QString bannerMessage() const;
    bool bannerIsError() const;

    void exportHistory();
    void importHistory();
    // The name proposed for a backup made now.
    static QString backupFileName();

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    SettingsView(const SettingsViewServices& services, AppSettings& settings, ClipboardStore& store,
                 bool isEmbedded, QWidget* parent);
    QWidget* makeHeader();
    QWidget* makeForm(const SettingsViewServices& services);
    void styleScrollBar();

    bool m_isEmbedded;
    AppSettings& m_settings;
    ClipboardStore& m_store;
    std::unique_ptr<BackupFileChooser> m_ownChooser;
    std::unique_ptr<ConfirmationPrompter> m_ownPrompter;
    SettingsBanner* m_banner = nullptr;
    BackupSection* m_backupSection = nullptr;
    QScrollArea* m_form = nullptr;
};
