// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ActivationPolicy.h"
#include "platform/DesktopAppearance.h"
#include "platform/InstanceCommand.h"
#include "platform/UnixSignalWatcher.h"
#include "platform/XdgAutostart.h"

#include <QObject>
#include <memory>
#include <optional>

class AppSettings;
class AppWindowManager;
class ClipboardStore;
class MenuBarAccess;
class Pasteboard;
class QuitConfirmation;
class QuitShortcut;
class SettingsWindowManager;

// The application's start-up and its answers to the desktop: reopening, quit
// requests and termination signals. Owns every long-lived object; they are
// destroyed in the reverse order of their creation when it is, so the store
// closes its database before the settings go.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Creates the shared objects in their fixed order. Returns the exit
    // status when the program cannot run (the history cannot be opened).
    std::optional<int> applicationDidFinishLaunching();

    // Another launch while this one runs: show the main window unless one of
    // our windows is already on screen.
    void applicationShouldHandleReopen();

    // A command from a later launch, with its launcher's activation token
    // (empty when there was none), which lets the window it shows take the
    // focus.
    void handleCommand(InstanceCommand command, const QByteArray& activationToken);
    // The command this launch was started with; a plain start shows nothing.
    void handleLaunchCommand(const InstanceRequest& request);

    static bool hasVisibleWindows();

private:
    void terminateNow();

    DesktopAppearance m_appearance;
    XdgAutostart m_loginItems;
    ActivationPolicy m_activationPolicy;
    std::unique_ptr<Pasteboard> m_pasteboard;
    UnixSignalWatcher m_signals;

    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<ClipboardStore> m_store;
    std::unique_ptr<QuitConfirmation> m_quitConfirmation;
    std::unique_ptr<QuitShortcut> m_quitShortcut;
    std::unique_ptr<SettingsWindowManager> m_settingsWindows;
    std::unique_ptr<AppWindowManager> m_windowManager;
    std::unique_ptr<MenuBarAccess> m_menuBar;
};
