// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"

#include "app/AppActivationManager.h"
#include "app/AppWindowManager.h"
#include "app/MenuBarAccess.h"
#include "app/PasteboardChoice.h"
#include "app/QuitConfirmation.h"
#include "app/QuitShortcut.h"
#include "app/VersionStrings.h"
#include "core/ClipboardStore.h"
#include "core/Pasteboard.h"
#include "platform/ActivationToken.h"
#include "platform/ClipboardImageDecoder.h"
#include "settings/AppSettings.h"
#include "settings/Subscribe.h"
#include "storage/SQLiteClipboardStorageEngine.h"
#include "ui/history/FirstShowingWarmUp.h"
#include "ui/menubar/MenuBarController.h"
#include "ui/settings/AppVersion.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SettingsWindowManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

// Builds the program's long-lived objects at launch, routes commands to them and takes them down
// at the end. Settings come first, then the store that reads them, then the quit handling, windows
// and tray that hold references to these. Members own the objects; the setShared pointers only
// borrow them and are cleared in the destructor. Commands dereference the window managers
// unchecked, so applicationDidFinishLaunching must have succeeded before handleCommand runs.
std::unique_ptr<QSettings> openDefaults()
{
    // The generic location leaves out the application and organization names, so the path stays
    // the same whatever QCoreApplication has been told.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Wrenfold/Wrenfold.conf");
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

ClipboardStorePaths storePaths()
{
    return ClipboardStorePaths::inDataFolder(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

std::unique_ptr<ClipboardStorageEngine> openEngine(const QString& databasePath,
                                                   const std::optional<QString>& legacyFilePath)
{
    return std::make_unique<SQLiteClipboardStorageEngine>(databasePath, legacyFilePath);
}

void printLine(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    // A piped stdout is fully buffered, so without the flush the line could wait there until exit.
    std::fflush(stdout);
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), m_pasteboard(PasteboardChoice::create(this)),
      m_signals({SIGTERM, SIGINT, SIGHUP})
{
    // Signals share the quit command's path. One may arrive before launch has built the store,
    // which is why terminateNow checks m_store.
    connect(&m_signals, &UnixSignalWatcher::signalReceived, this, &AppDelegate::terminateNow);
}

// Users go before what they use: the tray holds references to the window manager, store and
// settings, the quit shortcut calls the confirmation, and the confirmation and store refer to the
// store and settings in turn. Reordering these resets would leave dangling references.
AppDelegate::~AppDelegate()
{
    m_menuBar.reset();
    m_windowManager.reset();
    AppWindowManager::setShared(nullptr);
    m_settingsWindows.reset();
    SettingsWindowManager::setShared(nullptr);
    m_quitShortcut.reset();
    m_quitConfirmation.reset();
    // Closing the engine's connection checkpoints the write-ahead log.
    m_store.reset();
    ClipboardStore::setShared(nullptr);
    m_settings.reset();
    AppSettings::setShared(nullptr);
}

// Returns no value on success and 1 when the store cannot be opened; by then the settings exist,
// but no window manager or tray does.
std::optional<int> AppDelegate::applicationDidFinishLaunching()
{
    AppVersion::setCurrent(AppVersion::fromStrings(appVersionString(), buildNumberString()));

    // Before the settings look at the entry: left under its old name it
    // would start a second copy at login.
    if (const QString failure = m_loginItems.moveLegacyEntry(); !failure.isEmpty()) {
        // A failed move is only reported; launch goes on.
        printLine(qPrintable(QStringLiteral("Launch at login update failed: ") + failure));
    }

    // The lambda asks for the appearance at each call instead of fixing the value at launch.
    m_settings = std::make_unique<AppSettings>(openDefaults(), m_loginItems,
                                               [this] { return m_appearance.isDark(); });
    AppSettings::setShared(m_settings.get());

    AppActivationManager::apply(m_activationPolicy, m_settings->showDockIcon());
    subscribeDistinct(m_settings.get(), &AppSettings::showDockIcon,
                      &AppSettings::showDockIconChanged, this, [this](bool showDockIcon) {
                          AppActivationManager::apply(m_activationPolicy, showDockIcon);
                      });

    try {
        m_store = std::make_unique<ClipboardStore>(
            *m_settings, *m_pasteboard, SystemClock::instance(), storePaths(), openEngine);
    } catch (const ClipboardStoreInitError& error) {
        printLine(error.what());
        return 1;
    }
    ClipboardStore::setShared(m_store.get());
    // The maker has to be set before the store is asked to fill in missing thumbnails.
    m_store->setThumbnailMaker(&ClipboardImageDecoder::thumbnailOf);
    m_store->makeMissingThumbnails();

    m_quitConfirmation = std::make_unique<QuitConfirmation>(*m_store);
    // The lambda dereferences m_quitConfirmation, so the shortcut is built after it and destroyed
    // before it.
    m_quitShortcut = std::make_unique<QuitShortcut>(
        [this](Qt::KeyboardModifiers modifiers) { m_quitConfirmation->requestQuit(modifiers); });

    // The settings window, built when first asked for.
    m_settingsWindows = std::make_unique<SettingsWindowManager>();
    SettingsWindowManager::setShared(m_settingsWindows.get());

    m_windowManager =
        std::make_unique<AppWindowManager>(AppWindowManager::historyBrowser(*m_store, *m_settings));
    AppWindowManager::setShared(m_windowManager.get());

    // Comes last because it takes references to the settings, store and window manager.
    m_menuBar = std::make_unique<MenuBarAccess>(*m_settings, *m_store, *m_windowManager);

    // Once the tray is up and the program rests, not in the way of its start.
    QTimer::singleShot(0, this, [this] { FirstShowingWarmUp::run(*m_settings, *m_store); });

    return std::nullopt;
}

void AppDelegate::applicationShouldHandleReopen()
{
    if (!hasVisibleWindows()) {
        m_windowManager->showMainWindow();
    }
}

// Checking isVisible alone would not do, since Qt still reports true for a minimised window. With
// just one minimised window the result is false, and a reopen shows the main window.
bool AppDelegate::hasVisibleWindows()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWindow* window) {
        // A minimised window is not on screen: another launch brings it back.
        return window->isVisible() && window->visibility() != QWindow::Minimized &&
               ActivationPolicy::isApplicationWindow(*window);
    });
}

void AppDelegate::handleCommand(InstanceCommand command, const QByteArray& activationToken)
{
    // The token is adopted before any window is shown, so that the activation can use it; quitting
    // shows nothing and needs none.
    if (command != InstanceCommand::quit) {
        ActivationToken::adopt(activationToken);
    }
    switch (command) {
    case InstanceCommand::reopen:
        // Unlike show, this leaves things as they are when a window is already visible.
        applicationShouldHandleReopen();
        return;
    case InstanceCommand::popup:
        MenuBarController::shared().togglePopover();
        return;
    case InstanceCommand::show:
        m_windowManager->showMainWindow();
        return;
    case InstanceCommand::settings:
        m_settingsWindows->showSettingsWindow();
        return;
    case InstanceCommand::quit:
        terminateNow();
        return;
    }
}

// Handles the request this process was itself started with. A plain start opens no window; other
// commands run as they would through handleCommand, so launch must be complete.
void AppDelegate::handleLaunchCommand(const InstanceRequest& request)
{
    if (request.command == InstanceCommand::reopen) {
        // Nothing is shown, so the launcher's token would only go stale and
        // spoil the activation of a later window.
        ActivationToken::adopt({});
        return;
    }
    handleCommand(request.command, QByteArray::fromStdString(request.activationToken));
}

void AppDelegate::terminateNow()
{
    // A signal or `wrenfold --quit` asks for the end without a question: the
    // session is closing or the user stopped the program from a terminal.
    if (m_store) {
        m_store->stopMonitoring();
    }
    // This makes the event loop return instead of ending the process on the spot, leaving the
    // ordered teardown to the destructor.
    QCoreApplication::exit(0);
}
