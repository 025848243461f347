// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/X11HotKeyGrabber.h"

#include <QString>
#include <memory>

class AppSettings;
class AppWindowManager;
class ClipboardStore;
class GlobalHotKeyManager;
class MenuBarController;
class PasteSender;
class PortalGlobalShortcut;

// The tray icon with its popover and the global shortcut, wired to the main
// window and the settings window. Construction installs
// MenuBarController::shared() and then GlobalHotKeyManager::shared(), in the
// start-up order; destruction removes both. Where the X11 grab cannot reach
// every application (a Wayland session, or the grab failed) the shortcut is
// also asked of the desktop portal.
class MenuBarAccess
{
public:
    MenuBarAccess(AppSettings& settings, ClipboardStore& store, AppWindowManager& windowManager);
    ~MenuBarAccess();

private:
    void askThePortal();
    void sayOnceWhyNativeWindowsGetNoPaste(const QString& reason);
    void sayWhenAPasteGivesUpWaiting();

    X11HotKeyGrabber m_keyGrabber;
    std::unique_ptr<PasteSender> m_pasteSender;
    std::unique_ptr<MenuBarController> m_controller;
    std::unique_ptr<GlobalHotKeyManager> m_hotKeys;
    std::unique_ptr<PortalGlobalShortcut> m_portalShortcut;
};
