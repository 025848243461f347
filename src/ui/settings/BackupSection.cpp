// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/BackupSection.h"

#include "ui/settings/BackupFile.h"
#include "ui/settings/BackupFileChooser.h"
#include "ui/settings/ConfirmationPrompter.h"
#include "ui/settings/ThemedActionButton.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {

// Offers export, import and two kinds of deletion for the clipboard history, and shows how each
// one is getting on. A click leads through a file chooser, a confirmation or both to one of the
// store's background calls, which is handed a callback made by beginOperation(). That function
// starts the busy state; the callback ends it and emits the banner. The buttons follow the store's
// own bulk-operation signal rather than m_busy, so they also react to bulk work that was not begun
// here.
constexpr int progressBarWidth = 180;

} // namespace

BackupSection::BackupSection(AppSettings& settings, ClipboardStore& store,
                             BackupFileChooser& chooser, ConfirmationPrompter& prompter,
                             QWidget* parent)
    : SettingsSection(tr("DATA & BACKUP"), tr("Export, import, and deletion tools"), parent),
      m_store(store), m_chooser(chooser), m_prompter(prompter)
{
    using Role = ThemedActionButton::Role;

    auto* exportButton = new ThemedActionButton(tr("Export"), settings);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    addRow(tr("Export History"), exportButton);
    connect(exportButton, &QPushButton::clicked, this, &BackupSection::exportHistory);

    auto* importButton = new ThemedActionButton(tr("Import"), settings);
    importButton->setObjectName(QStringLiteral("importButton"));
    addRow(tr("Import History"), importButton);
    connect(importButton, &QPushButton::clicked, this, &BackupSection::confirmImport);

    auto* clearToday =
        new ThemedActionButton(tr("Delete"), settings, Role::destructive, &ThemedActionButton::red);
    clearToday->setObjectName(QStringLiteral("clearTodayButton"));
    addRow(tr("Clear Today"), clearToday);
    connect(clearToday, &QPushButton::clicked, this,
            [this] { confirmClear(PendingAction::clearToday); });

    auto* clearAll =
        new ThemedActionButton(tr("Delete"), settings, Role::destructive, &ThemedActionButton::red);
    clearAll->setObjectName(QStringLiteral("clearAllButton"));
    addRow(tr("Clear All"), clearAll);
    connect(clearAll, &QPushButton::clicked, this,
            [this] { confirmClear(PendingAction::clearAll); });

    addHelpText(tr("Clear actions require confirmation to avoid accidental deletion."));

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("backupProgress"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(progressBarWidth);
    m_progressRow = addRow(QString(), m_progressBar);
    // The row's label is looked up once and refilled for each operation. The row must contain a
    // QLabel, since beginOperation() uses this pointer without a check.
    m_progressLabel = m_progressRow->findChild<QLabel*>();
    m_progressRow->hide();
    m_progressDelay = new QTimer(this);
    // An operation that ends within 500 ms stops the timer before it fires, so short work does not
    // make the row flash up.
    m_progressDelay->setSingleShot(true);
    m_progressDelay->setInterval(progressDelayMs);
    connect(m_progressDelay, &QTimer::timeout, this, [this] {
        m_progressRow->show();
        // Emitted after show(), so that a receiver scrolling to the row finds it no longer hidden.
        Q_EMIT progressRowShown(m_progressRow);
    });

    m_actionButtons = {exportButton, importButton, clearToday, clearAll};
    connect(&store, &ClipboardStore::bulkOperationRunningChanged, this,
            &BackupSection::showStoreBusy);
    // The signal tells only of later changes; the store may already be busy when this section is
    // built.
    showStoreBusy(store.isBulkOperationRunning());
}

BackupSection::~BackupSection()
{
    // The override cursor belongs to the whole application and would outlast the section. The
    // callback from beginOperation() finds its pointer null after destruction and returns before
    // restoring, so the cursor is restored once, here or there, but not twice.
    if (m_busy) {
        QApplication::restoreOverrideCursor();
    }
}

void BackupSection::exportHistory()
{
    const QString path =
        m_chooser.getSaveFileName(window(), BackupFile::fileName(QDateTime::currentDateTime()));
    // Cancelling leaves before beginOperation(), so no busy state has to be undone and no banner
    // appears.
    if (path.isEmpty()) {
        return;
    }
    // The path is captured by value because the writer runs in the background, when this method's
    // local variable may be gone.
    m_store.exportAllItemsInBackground(
        [path](const ClipboardStore::ItemSource& eachItem) {
            BackupFile::writeFrom(path, eachItem);
        },
        beginOperation(tr("Exporting History"), tr("History exported successfully."),
                       tr("Export failed: ")));
}

void BackupSection::importHistory()
{
    const QString path = m_chooser.getOpenFileName(window());
    if (path.isEmpty()) {
        return;
    }
    // Decoded in full before the history is touched: a file that is wrong
    // anywhere changes nothing.
    m_store.replaceAllItemsInBackground(
        [path](const ClipboardStore::ReadProgress& reportRead) {
            return BackupFile::readItems(path, reportRead);
        },
        beginOperation(tr("Importing History"), tr("History imported successfully."),
                       tr("Import failed: ")),
        [self = QPointer<BackupSection>(this)](std::optional<int> percent) {
            // The section may be destroyed while the import still runs; a late report is then
            // dropped. Otherwise a report of 42 gives "Reading Backup 42%", and one without a
            // value switches the label to the replacing step.
            if (self) {
                // Reading the file can be measured, replacing the history cannot.
                self->m_progressLabel->setText(percent ? tr("Reading Backup %1%").arg(*percent)
                                                       : tr("Replacing History"));
                self->showProgress(percent);
            }
        });
}

void BackupSection::confirmImport()
{
    // Asked before a file is chosen, so declining never opens the chooser. importHistory() itself
    // does not ask; a direct caller skips this question.
    const Confirmation question{
        tr("Import History?"),
        tr("Retention Period should match the timeline of your backup file.\n\n"
           "Only the selected retention period is displayed in the Data Board.\n\n"
           "Remaining data is not shown."),
        tr("Continue"), false};
    if (m_prompter.confirm(window(), question)) {
        importHistory();
    }
}

void BackupSection::confirmClear(PendingAction action)
{
    // Recorded before the question and not reset afterwards, so pendingAction() still names this
    // deletion when the user declined it or it has long finished.
    m_pendingAction = action;
    const bool today = action == PendingAction::clearToday;
    const Confirmation question =
        today ? Confirmation{tr("Delete Today's History?"),
                             tr("This removes only today's clipboard items."), tr("Delete Today"),
                             true}
              : Confirmation{tr("Delete All Clipboard History?"),
                             tr("This removes every clipboard item currently saved."),
                             tr("Delete All"), true};
    if (!m_prompter.confirm(window(), question)) {
        return;
    }
    // Clearing cannot fail as far as the user is told: the store ignores
    // storage failures and the views show what the database holds.
    if (today) {
        // With an empty prefix, a failure handed to the callback would appear in the banner as its
        // bare text.
        m_store.clearTodayInBackground(beginOperation(tr("Deleting Today's History"),
                                                      tr("Today's history deleted successfully."),
                                                      QString()));
    } else {
        m_store.clearAllInBackground(
            beginOperation(tr("Deleting History"), tr("History deleted successfully."), QString()));
    }
}

// Called while the arguments of a store call are being built, so the busy state is set before the
// store method is entered. Each call pushes one override cursor, and the returned callback must
// run once to pop it. m_busy is a plain flag, and label, bar and timer are shared, so two
// operations begun here must not overlap.
ClipboardStore::BulkFinished BackupSection::beginOperation(const QString& progressText,
                                                           const QString& success,
                                                           const QString& failurePrefix)
{
    m_busy = true;
    // The busy arrow, not the wait cursor: everything stays usable meanwhile.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_progressLabel->setText(progressText);
    // Clears the percentage an earlier import may have left in the bar.
    showProgress(std::nullopt);
    m_progressDelay->start();
    // The texts are copied into the callback because the parameters refer to the caller's
    // temporaries, which are gone by the time the operation ends.
    return [self = QPointer<BackupSection>(this), success,
            failurePrefix](const std::optional<QString>& failure) {
        if (!self) {
            return;
        }
        // Cleared before the signals below, so their receivers already see isBusy() as false.
        self->m_busy = false;
        QApplication::restoreOverrideCursor();
        // Both steps are needed: stop() covers an operation that ends before the row appeared,
        // hide() one that ends after it.
        self->m_progressDelay->stop();
        self->m_progressRow->hide();
        if (failure) {
            Q_EMIT self->bannerRequested(failurePrefix + *failure, true);
        } else {
            Q_EMIT self->bannerRequested(success, false);
        }
        Q_EMIT self->operationFinished();
    };
}

// Given 42, the bar runs from 0 to 100 and stands at 42. Given nothing, both ends of the range are
// 0, which QProgressBar draws as a moving busy indicator.
void BackupSection::showProgress(std::optional<int> percent)
{
    // Writing the history is one transaction whose length cannot be foretold:
    // the bar then shows activity rather than a share done.
    m_progressBar->setRange(0, percent ? 100 : 0);
    m_progressBar->setValue(percent.value_or(0));
}

void BackupSection::showStoreBusy(bool busy)
{
    // Iterating over a const view keeps the implicitly shared QList from detaching.
    for (QPushButton* button : std::as_const(m_actionButtons)) {
        button->setEnabled(!busy);
    }
}
