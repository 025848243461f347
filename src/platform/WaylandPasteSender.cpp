// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandPasteSender.h"

#include "platform/WaylandVirtualKeyboard.h"
#include "platform/X11PasteSender.h"

#include <QGuiApplication>
#include <utility>
#include <xcb/xcb.h>

namespace {

QList<quint32> keyCodesFor(PasteKeys keys)
{
    using Keyboard = WaylandVirtualKeyboard;
    switch (keys) {
    case PasteKeys::ctrlV:
        return {Keyboard::leftControl, Keyboard::v};
    case PasteKeys::shiftInsert:
        return {Keyboard::leftShift, Keyboard::insert};
    case PasteKeys::ctrlShiftV:
        return {Keyboard::leftControl, Keyboard::leftShift, Keyboard::v};
    }
    return {};
}

bool ownWindowHasFocus()
{
    return QGuiApplication::focusWindow() != nullptr;
}

} // namespace

WaylandPasteSender::WaylandPasteSender()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        m_xConnection = xcb_connect(nullptr, nullptr);
        m_x11 = std::make_unique<X11PasteSender>(m_xConnection);
    }
    auto opened = WaylandVirtualKeyboard::open();
    if (auto* keyboard = std::get_if<std::unique_ptr<WaylandVirtualKeyboard>>(&opened)) {
        m_keyboard = std::move(*keyboard);
    } else {
        m_noKeyboardReason = std::get<QString>(opened);
    }
}

WaylandPasteSender::~WaylandPasteSender()
{
    m_x11.reset();
    if (m_xConnection != nullptr) {
        xcb_disconnect(m_xConnection);
    }
}

bool WaylandPasteSender::isNative(WindowId window)
{
    return window == frontNativeWindow || window == ownNativeWindow;
}

std::optional<PasteSender::WindowId> WaylandPasteSender::activeX11Window() const
{
    return m_x11 ? m_x11->activeWindow() : std::nullopt;
}

bool WaylandPasteSender::canSendKeys(WindowId window) const
{
    if (m_keyboard) {
        return true;
    }
    return !isNative(window) && m_x11 && m_x11->canSendKeys(window);
}

std::optional<PasteSender::WindowId> WaylandPasteSender::activeWindow() const
{
    if (ownWindowHasFocus()) {
        return ownNativeWindow;
    }
    if (const std::optional<WindowId> x11 = activeX11Window()) {
        return x11;
    }
    return frontNativeWindow;
}

bool WaylandPasteSender::windowExists(WindowId window) const
{
    return isNative(window) || (m_x11 && m_x11->windowExists(window));
}

bool WaylandPasteSender::isOwnWindow(WindowId window) const
{
    return window == ownNativeWindow;
}

void WaylandPasteSender::activateWindow(WindowId window)
{
    m_popoverMayStillShow = true;
    // A native window gets the focus back from the compositor when our
    // popover closes.
    if (!isNative(window) && m_x11) {
        m_x11->activateWindow(window);
    }
}

bool WaylandPasteSender::hasKeyboardFocus(WindowId window) const
{
    // Qt forgets its focus as soon as the popover hides, before it has even
    // asked the compositor to take the popover away (it asks when the event
    // loop next waits), and XWayland keeps its focus in the X11 window all
    // along. Keys sent before the compositor has taken the popover away would
    // go to it.
    if (std::exchange(m_popoverMayStillShow, false) || ownWindowHasFocus()) {
        return false;
    }
    if (isNative(window)) {
        return !activeX11Window();
    }
    return m_x11 && activeX11Window() == window && m_x11->hasKeyboardFocus(window);
}

void WaylandPasteSender::sendPasteKeys(PasteKeys keys)
{
    // The virtual keyboard brings its own keymap, also to XWayland; XTest
    // would find the paste keys in whatever keymap XWayland last received,
    // which another virtual keyboard may have cut down to a few keys.
    if (m_keyboard) {
        m_keyboard->pressChord(keyCodesFor(keys));
    } else if (m_x11) {
        m_x11->sendPasteKeys(keys);
    }
}
