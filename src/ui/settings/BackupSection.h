#pragma once

#include "ui/settings/SettingsSection.h"

#include <optional>

class AppSettings;
class BackupFileChooser;
class ClipboardStore;
class ConfirmationPrompter;

// "DATA & BACKUP": export the history to a backup file, replace it from one,
// and delete today's or all history, each destructive step after a
// confirmation. Every outcome is announced through bannerRequested().
class BackupSection : public SettingsSection
{
    Q_OBJECT

public:
    enum class PendingAction
    {
        clearToday,
        clearAll
    };

    BackupSection(AppSettings& settings, ClipboardStore& store, BackupFileChooser& chooser,
                  ConfirmationPrompter& prompter, QWidget* parent = nullptr);

    // Asks for a place, then writes every item there.
    void exportHistory();
    // Asks for a file, then replaces the history with its items, or changes
    // nothing when the file cannot be read as a whole.
    void importHistory();

    // The deletion the confirmation was last asked about.
    std::optional<PendingAction> pendingAction() const { return m_pendingAction; }

Q_SIGNALS:
    void bannerRequested(const QString& message, bool isError);

private:
    void confirmImport();
    void confirmClear(PendingAction action);

    ClipboardStore& m_store;
    BackupFileChooser& m_chooser;
    ConfirmationPrompter& m_prompter;
    std::optional<PendingAction> m_pendingAction;
};
