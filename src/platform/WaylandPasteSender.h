// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteSender.h"

#include <QString>
#include <memory>

class QtWaylandSync;
class WaylandVirtualKeyboard;
class X11PasteSender;
struct xcb_connection_t;

// Pasting when Qt draws on Wayland. X11 windows (under XWayland) are found
// and activated over our own X connection as on X11. A native window cannot
// be named by another client: when no X11 window is active and no window of
// ours has the focus, a native window is taken to be in front
// (frontNativeWindow); it has the focus back once no window of ours and no
// X11 window has it. The keys go through the compositor's virtual keyboard
// where one is offered, into either kind of window; elsewhere X11 windows
// get them through XTest and native ones get none. Either way no key is sent
// before the compositor has taken our popover away, nor to an X11 window
// before XWayland reads the virtual keyboard's key codes with its keymap.
class WaylandPasteSender final : public PasteSender
{
public:
    // Beyond X11's 29-bit window ids.
    static constexpr WindowId frontNativeWindow = 0xffffffff;
    static constexpr WindowId ownNativeWindow = 0xfffffffe;

    WaylandPasteSender();
    ~WaylandPasteSender() override;

    // Why keys cannot go to native windows; empty when they can.
    const QString& whyNoNativeKeys() const { return m_noKeyboardReason; }

    bool canSendKeys(WindowId window) const override;
    std::optional<WindowId> activeWindow() const override;
    bool windowExists(WindowId window) const override;
    bool isOwnWindow(WindowId window) const override;
    void activateWindow(WindowId window) override;
    bool hasKeyboardFocus(WindowId window) const override;
    void sendPasteKeys(PasteKeys keys) override;

private:
    static bool isNative(WindowId window);
    std::optional<WindowId> activeX11Window() const;
    bool xwaylandReadsOurKeys() const;

    xcb_connection_t* m_xConnection = nullptr;
    std::unique_ptr<X11PasteSender> m_x11;
    std::unique_ptr<WaylandVirtualKeyboard> m_keyboard;
    QString m_noKeyboardReason;
    std::unique_ptr<QtWaylandSync> m_popoverGone;
};
