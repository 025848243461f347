// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardStore.h"
#include "ui/settings/SettingsSection.h"

#include <QList>
#include <optional>

class AppSettings;
class BackupFileChooser;
class ConfirmationPrompter;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// "DATA & BACKUP": export the history to a backup file, replace it from one,
// and delete today's or all history, each destructive step after a
// confirmation. Every outcome is announced through bannerRequested(). The work
// runs off the user-interface thread; while it runs the buttons are disabled,
// and past half a second a progress row says what is being done.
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
    ~BackupSection() override;

    // How long an operation runs before the progress row appears.
    static constexpr int progressDelayMs = 500;

    // Asks for a place, then writes every item there.
    void exportHistory();
    // Asks for a file, then replaces the history with its items, or changes
    // nothing when the file cannot be read as a whole.
    void importHistory();
    // True from the start of an operation begun here until its banner.
    bool isBusy() const { return m_busy; }

    // The deletion the confirmation was last asked about.
    std::optional<PendingAction> pendingAction() const { return m_pendingAction; }

Q_SIGNALS:
    void bannerRequested(const QString& message, bool isError);
    // After the banner of an operation begun here.
    void operationFinished();
    // The progress row has appeared; whoever scrolls the section shows it.
    void progressRowShown(QWidget* row);

private:
    void confirmImport();
    void confirmClear(PendingAction action);
    // Marks the section busy until the returned callback runs; the callback
    // then shows `success`, or the failure after `failurePrefix`.
    ClipboardStore::BulkFinished beginOperation(const QString& progressText, const QString& success,
                                                const QString& failurePrefix);
    // The share of the file read, or activity alone while nothing can be told.
    void showProgress(std::optional<int> percent);
    void showStoreBusy(bool busy);

    ClipboardStore& m_store;
    BackupFileChooser& m_chooser;
    ConfirmationPrompter& m_prompter;
    std::optional<PendingAction> m_pendingAction;
    QList<QPushButton*> m_actionButtons;
    QWidget* m_progressRow = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QTimer* m_progressDelay = nullptr;
    bool m_busy = false;
};
