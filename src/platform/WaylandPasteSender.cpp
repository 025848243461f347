// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaylandPasteSender.h"

#include "platform/QtWaylandSync.h"
#include "platform/WaylandVirtualKeyboard.h"
#include "platform/X11PasteSender.h"

#include <QGuiApplication>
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

// X key codes are the input key codes shifted by 8.
constexpr quint32 xKeyCodeOffset = 8;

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
    // The popover has just been hidden: Qt may not even have sent the
    // compositor the requests that take it away, and keys reaching the
    // compositor before those would go to the popover. The compositor gives
    // the keyboard to the window below as it takes the popover away.
    m_popoverGone = QtWaylandSync::start();
    // A native window gets the focus back from the compositor when our
    // popover closes.
    if (!isNative(window) && m_x11) {
        m_x11->activateWindow(window);
    }
}

bool WaylandPasteSender::hasKeyboardFocus(WindowId window) const
{
    // Neither Qt's focus, which it forgets as soon as the popover hides, nor
    // XWayland's, which stays in the X11 window all along, says whether the
    // compositor still shows the popover.
    if ((m_popoverGone && !m_popoverGone->isDone()) || ownWindowHasFocus()) {
        return false;
    }
    if (isNative(window)) {
        return !activeX11Window();
    }
    return m_x11 && activeX11Window() == window && m_x11->hasKeyboardFocus(window) &&
           xwaylandReadsOurKeys();
}

bool WaylandPasteSender::xwaylandReadsOurKeys() const
{
    if (!m_keyboard) {
        return true;
    }
    QList<std::pair<quint8, quint32>> keysyms;
    for (const quint32 key :
         {WaylandVirtualKeyboard::leftControl, WaylandVirtualKeyboard::leftShift,
          WaylandVirtualKeyboard::v, WaylandVirtualKeyboard::insert}) {
        keysyms.append({static_cast<quint8>(key + xKeyCodeOffset), m_keyboard->keysymOf(key)});
    }
    if (m_x11->keyCodesMean(keysyms)) {
        return true;
    }
    // Again at every check: a key the user lets go of, Enter after choosing,
    // makes the keyboard it came from the seat's again.
    m_keyboard->announceKeymap();
    return false;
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
