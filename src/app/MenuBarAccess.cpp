// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MenuBarAccess.h"

#include "app/AppWindowManager.h"
#include "platform/PortalGlobalShortcut.h"
#include "platform/WaylandPasteSender.h"
#include "platform/WindowTranslucency.h"
#include "platform/X11PasteSender.h"
#include "settings/Subscribe.h"
#include "ui/menubar/GlobalHotKeyManager.h"
#include "ui/menubar/MenuBarController.h"
#include "ui/menubar/PasteCoordinator.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SettingsWindowManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

// Wires the tray controller, its paste sender and the global shortcut to the main and settings
// windows. The constructor picks a sender to suit the Qt platform, builds the controller on it and
// publishes that as shared before it creates the hot key manager, whose callback toggles the
// popover through the shared controller. Paste outcomes arrive through PasteCoordinator::finished,
// and two of them become lines on standard output. The desktop portal comes last, as another way
// to the same toggle.
MenuBarAccess::MenuBarAccess(AppSettings& settings, ClipboardStore& store,
                             AppWindowManager& windowManager)
{
    MenuBarController::Actions actions{
        .toggleMainWindow =
            [&windowManager] {
                // The flag stays true while the window is minimised, so a toggle then hides it and
                // the next one brings it up.
                if (windowManager.isMainWindowVisible()) {
                    windowManager.hideMainWindow();
                } else {
                    windowManager.showMainWindow();
                }
            },
        .openSettings = [] { SettingsWindowManager::shared().showSettingsWindow(); },
    };
    // The surface decides both which sender is built and what the controller is told about its
    // popover.
    const PopoverSurface surface = popoverSurfaceFor(QGuiApplication::platformName());
    QString noNativeKeys;
    if (surface == PopoverSurface::toplevel) {
        auto wayland = std::make_unique<WaylandPasteSender>();
        // Asked before the move below, which leaves this pointer empty. An empty text means there
        // is nothing to explain.
        noNativeKeys = wayland->whyNoNativeKeys();
        m_pasteSender = std::move(wayland);
    } else {
        m_pasteSender = std::make_unique<X11PasteSender>();
    }
    // The sender is dereferenced here, so it must exist by now. It is declared before m_controller
    // and therefore also outlives it.
    m_controller =
        std::make_unique<MenuBarController>(settings, store, std::move(actions), *m_pasteSender,
                                            WindowTranslucency::isAvailable(), surface);
    if (!noNativeKeys.isEmpty()) {
        sayOnceWhyNativeWindowsGetNoPaste(noNativeKeys);
    }
    sayWhenAPasteGivesUpWaiting();
    MenuBarController::setShared(m_controller.get());
    MenuBarController* controller = m_controller.get();
    subscribe(&windowManager, &AppWindowManager::isMainWindowVisible,
              &AppWindowManager::isMainWindowVisibleChanged, controller,
              [controller](bool visible) { controller->setMainWindowVisible(visible); });

    m_hotKeys = std::make_unique<GlobalHotKeyManager>(
        m_keyGrabber, [] { MenuBarController::shared().togglePopover(); });
    GlobalHotKeyManager::setShared(m_hotKeys.get());

    // Has to come after m_hotKeys is built, since it asks for the result of the grab. In a Wayland
    // session the portal is asked even when the grab succeeded.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || !m_hotKeys->isRegistered()) {
        askThePortal();
    }
}

MenuBarAccess::~MenuBarAccess()
{
    // The reverse of creation: both shortcuts call the shared controller, so they go before it
    // does.
    m_portalShortcut.reset();
    m_hotKeys.reset();
    m_controller.reset();
}

void MenuBarAccess::sayOnceWhyNativeWindowsGetNoPaste(const QString& reason)
{
    // The lambda below is not mutable, so its captures are const; the flag sits behind a shared
    // pointer to stay writable and to be one flag for every copy of the lambda.
    auto said = std::make_shared<bool>(false);
    QObject::connect(&m_controller->pasteCoordinator(), &PasteCoordinator::finished,
                     m_controller.get(), [reason, said](PasteCoordinator::Outcome outcome) {
                         // Other outcomes leave the flag alone, so the line still appears at the
                         // first paste that cannot send keys, however late that is.
                         if (outcome != PasteCoordinator::Outcome::cannotSendKeys || *said) {
                             return;
                         }
                         *said = true;
                         const QString line =
                             QStringLiteral(
                                 "[Wrenfold] No paste sent into the window in front: %1; the "
                                 "chosen item is on the clipboard\n")
                                 .arg(reason);
                         // The temporary byte array lives until the end of this statement, long
                         // enough for fputs() to read it.
                         std::fputs(line.toLocal8Bit().constData(), stdout);
                         std::fflush(stdout);
                     });
}

void MenuBarAccess::sayWhenAPasteGivesUpWaiting()
{
    QObject::connect(&m_controller->pasteCoordinator(), &PasteCoordinator::finished,
                     m_controller.get(), [](PasteCoordinator::Outcome outcome) {
                         // No flag here: the line is printed each time a paste gives up waiting.
                         if (outcome != PasteCoordinator::Outcome::focusNotBack) {
                             return;
                         }
                         const QString line =
                             QStringLiteral("[Wrenfold] No paste sent: the window in front did "
                                            "not get the keyboard back within %1 ms; the "
                                            "chosen item is on the clipboard\n")
                                 .arg(PasteCoordinator::focusWaitMs);
                         std::fputs(line.toLocal8Bit().constData(), stdout);
                         // Standard output is usually buffered in blocks when it goes to a file or
                         // pipe; the flush makes the line appear at once.
                         std::fflush(stdout);
                     });
}

void MenuBarAccess::askThePortal()
{
    // The message for a failed request below names the same keys as this trigger, so the two must
    // change together.
    m_portalShortcut = std::make_unique<PortalGlobalShortcut>(PortalGlobalShortcut::Shortcut{
        .id = QStringLiteral("show-popup"),
        .description = QCoreApplication::translate("MenuBarAccess", "Show clipboard history"),
        .preferredTrigger = QStringLiteral("ALT+SHIFT+v")});
    PortalGlobalShortcut* portal = m_portalShortcut.get();
    QObject::connect(portal, &PortalGlobalShortcut::activated, portal,
                     [] { MenuBarController::shared().togglePopover(); });
    QObject::connect(portal, &PortalGlobalShortcut::failed, portal, [](const QString& reason) {
        const QString line =
            QStringLiteral("The desktop portal gives no global shortcut (%1): bind the command "
                           "`wrenfold --popup` to Alt+Shift+V in the desktop's keyboard settings\n")
                .arg(reason);
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    });
    // Started only once both signals are connected, so an answer given during the call is not
    // missed.
    portal->start();
}
