#include "ui/settings/BackupSection.h"

#include "core/ClipboardItemJson.h"
#include "core/ClipboardStore.h"
#include "core/StorageError.h"
#include "ui/settings/BackupFile.h"
#include "ui/settings/BackupFileChooser.h"
#include "ui/settings/ConfirmationPrompter.h"
#include "ui/settings/ThemedActionButton.h"

#include <QApplication>
#include <QDateTime>

namespace {

// A wait cursor for the span of a long synchronous job, so that a large
// export or import never looks like a frozen window.
class BusyCursor
{
public:
    BusyCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Let the window repaint where the file dialog was before the work starts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

BackupSection::BackupSection(AppSettings& settings, ClipboardStore& store,
                             BackupFileChooser& chooser, ConfirmationPrompter& prompter,
                             QWidget* parent)
    : SettingsSection(QStringLiteral("DATA & BACKUP"),
                      QStringLiteral("Export, import, and deletion tools"), parent),
      m_store(store), m_chooser(chooser), m_prompter(prompter)
{
    using Role = ThemedActionButton::Role;

    auto* exportButton = new ThemedActionButton(QStringLiteral("Export"), settings);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    addRow(QStringLiteral("Export History"), exportButton);
    connect(exportButton, &QPushButton::clicked, this, &BackupSection::exportHistory);

    auto* importButton = new ThemedActionButton(QStringLiteral("Import"), settings);
    importButton->setObjectName(QStringLiteral("importButton"));
    addRow(QStringLiteral("Import History"), importButton);
    connect(importButton, &QPushButton::clicked, this, &BackupSection::confirmImport);

    auto* clearToday = new ThemedActionButton(QStringLiteral("Delete"), settings, Role::destructive,
                                              &ThemedActionButton::red);
    clearToday->setObjectName(QStringLiteral("clearTodayButton"));
    addRow(QStringLiteral("Clear Today"), clearToday);
    connect(clearToday, &QPushButton::clicked, this,
            [this] { confirmClear(PendingAction::clearToday); });

    auto* clearAll = new ThemedActionButton(QStringLiteral("Delete"), settings, Role::destructive,
                                            &ThemedActionButton::red);
    clearAll->setObjectName(QStringLiteral("clearAllButton"));
    addRow(QStringLiteral("Clear All"), clearAll);
    connect(clearAll, &QPushButton::clicked, this,
            [this] { confirmClear(PendingAction::clearAll); });

    addHelpText(QStringLiteral("Clear actions require confirmation to avoid accidental deletion."));
}

void BackupSection::exportHistory()
{
    const QString path =
        m_chooser.getSaveFileName(window(), BackupFile::fileName(QDateTime::currentDateTime()));
    if (path.isEmpty()) {
        return;
    }
    try {
        const BusyCursor busy;
        BackupFile::write(path, m_store.allItems());
    } catch (const StorageError& error) {
        Q_EMIT bannerRequested(QStringLiteral("Export failed: ") + describe(error), true);
        return;
    } catch (const BackupFileError& error) {
        Q_EMIT bannerRequested(QStringLiteral("Export failed: ") + describe(error), true);
        return;
    }
    Q_EMIT bannerRequested(QStringLiteral("History exported successfully."), false);
}

void BackupSection::importHistory()
{
    const QString path = m_chooser.getOpenFileName(window());
    if (path.isEmpty()) {
        return;
    }
    const BusyCursor busy;
    QList<ClipboardItem> items;
    try {
        // Decoded in full before the store is touched: a file that is wrong
        // anywhere changes nothing.
        items = ClipboardItemJson::decodeDocument(BackupFile::read(path));
    } catch (const BackupFileError& error) {
        Q_EMIT bannerRequested(QStringLiteral("Import failed: ") + describe(error), true);
        return;
    } catch (const ClipboardItemDecodeError& error) {
        Q_EMIT bannerRequested(QStringLiteral("Import failed: ") + describe(error), true);
        return;
    }
    m_store.replaceAllItems(items);
    Q_EMIT bannerRequested(QStringLiteral("History imported successfully."), false);
}

void BackupSection::confirmImport()
{
    const Confirmation question{
        QStringLiteral("Import History?"),
        QStringLiteral("Retention Period should match the timeline of your backup file.\n\n"
                       "Only the selected retention period is displayed in the Data Board.\n\n"
                       "Remaining data is not shown."),
        QStringLiteral("Continue"), false};
    if (m_prompter.confirm(window(), question)) {
        importHistory();
    }
}

void BackupSection::confirmClear(PendingAction action)
{
    m_pendingAction = action;
    const bool today = action == PendingAction::clearToday;
    const Confirmation question =
        today ? Confirmation{QStringLiteral("Delete Today's History?"),
                             QStringLiteral("This removes only today's clipboard items."),
                             QStringLiteral("Delete Today"), true}
              : Confirmation{QStringLiteral("Delete All Clipboard History?"),
                             QStringLiteral("This removes every clipboard item currently saved."),
                             QStringLiteral("Delete All"), true};
    if (!m_prompter.confirm(window(), question)) {
        return;
    }
    if (today) {
        m_store.clearToday();
        Q_EMIT bannerRequested(QStringLiteral("Today's history deleted successfully."), false);
    } else {
        m_store.clearAll();
        Q_EMIT bannerRequested(QStringLiteral("History deleted successfully."), false);
    }
}
