#include "app/MenuBarAccess.h"

#include "app/AppWindowManager.h"
#include "platform/WindowTranslucency.h"
#include "settings/Subscribe.h"
#include "ui/menubar/GlobalHotKeyManager.h"
#include "ui/menubar/MenuBarController.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SettingsWindowManager.h"

MenuBarAccess::MenuBarAccess(AppSettings& settings, ClipboardStore& store,
                             AppWindowManager& windowManager)
{
    MenuBarController::Actions actions{
        .toggleMainWindow =
            [&windowManager] {
                if (windowManager.isMainWindowVisible()) {
                    windowManager.hideMainWindow();
                } else {
                    windowManager.showMainWindow();
                }
            },
        .openSettings = [] { SettingsWindowManager::shared().showSettingsWindow(); },
    };
    m_controller = std::make_unique<MenuBarController>(
        settings, store, std::move(actions), m_pasteSender, WindowTranslucency::isAvailable());
    MenuBarController::setShared(m_controller.get());
    MenuBarController* controller = m_controller.get();
    subscribe(&windowManager, &AppWindowManager::isMainWindowVisible,
              &AppWindowManager::isMainWindowVisibleChanged, controller,
              [controller](bool visible) { controller->setMainWindowVisible(visible); });

    m_hotKeys = std::make_unique<GlobalHotKeyManager>(
        m_keyGrabber, [] { MenuBarController::shared().togglePopover(); });
    GlobalHotKeyManager::setShared(m_hotKeys.get());
}

MenuBarAccess::~MenuBarAccess()
{
    m_hotKeys.reset();
    m_controller.reset();
}
