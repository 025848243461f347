// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"
#include "ui/menubar/PopoverSurface.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class AppSettings;
class ClipboardStore;
class MenuBarPopoverView;
class MenuBarPreviewPanelController;
class PasteCoordinator;
class PasteSender;

// The program's place in the panel: a tray icon whose primary click toggles
// the popover of recent items. The popover takes the keyboard and focuses
// its search field; a click outside closes it. As an X11 popup it opens under
// the icon (at the pointer when the tray does not tell where the icon is); as
// a Wayland top-level window where the compositor puts it, and it closes when
// it loses the focus. A chosen item that is to be pasted goes to the window
// that was active when the popover opened; opening the popover again drops a
// paste still waiting for that window.
class MenuBarController : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        // Shows the main window, or hides it when it is shown.
        std::function<void()> toggleMainWindow;
        std::function<void()> openSettings;
    };

    // `translucentWindows`: whether the desktop blends see-through windows
    // (the preview card's shadow needs it).
    MenuBarController(AppSettings& settings, ClipboardStore& store, Actions actions,
                      PasteSender& pasteSender, bool translucentWindows,
                      PopoverSurface surface = PopoverSurface::popup, QObject* parent = nullptr);
    ~MenuBarController() override;

    // The instance the program runs with; installed once at start-up.
    static MenuBarController& shared();
    static void setShared(MenuBarController* controller);

    QSystemTrayIcon& statusItem() const { return *m_statusItem; }
    MenuBarPopoverView& popover() const { return *m_popover; }
    MenuBarPreviewPanelController& previewPanel() const { return *m_previewPanel; }
    PasteCoordinator& pasteCoordinator() const { return *m_paste; }
    PopoverSurface popoverSurface() const { return m_surface; }

    bool isPopoverShown() const;
    // Opens the popover, or closes it when it is open.
    void showPopover();
    void togglePopover();
    // Hides the preview, then the popover.
    void closePopover();
    void hidePreview();

    // Keeps the main-window button's title in step with the main window.
    void setMainWindowVisible(bool visible);

    // The star hexagon in the colour that suits the desktop's appearance,
    // with a faint halo of the opposite colour so that it also reads on a
    // panel that does not follow the desktop.
    static QIcon statusItemIcon(ColorScheme desktop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void statusItemClicked(QSystemTrayIcon::ActivationReason reason);
    void setupPopover(bool translucentWindows);
    void updateStatusItemAppearance();
    void updateStatusItemToolTip();
    void observeSettings();
    QPoint popoverPosition() const;

    AppSettings& m_settings;
    ClipboardStore& m_store;
    Actions m_actions;
    PopoverSurface m_surface;
    std::unique_ptr<PasteCoordinator> m_paste;
    std::unique_ptr<MenuBarPreviewPanelController> m_previewPanel;
    std::unique_ptr<MenuBarPopoverView> m_popover;
    QSystemTrayIcon* m_statusItem;
};
