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
    if (isNative(window)) {
        return m_keyboard != nullptr;
    }
    return m_x11 && m_x11->canSendKeys(window);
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
    // A native window gets the focus back from the compositor when our
    // popover closes.
    if (isNative(window)) {
        m_popoverMayStillShow = true;
    } else if (m_x11) {
        m_x11->activateWindow(window);
    }
}

bool WaylandPasteSender::hasKeyboardFocus(WindowId window) const
{
    if (ownWindowHasFocus()) {
        return false;
    }
    if (isNative(window)) {
        // Qt forgets its focus as soon as the popover hides, before it has
        // even asked the compositor to take the popover away (it asks when
        // the event loop next waits). Keys sent on our own connection before
        // then would go to the popover.
        if (std::exchange(m_popoverMayStillShow, false)) {
            return false;
        }
        return !activeX11Window();
    }
    return m_x11 && m_x11->hasKeyboardFocus(window);
}

void WaylandPasteSender::sendPasteKeys(PasteKeys keys)
{
    if (activeX11Window()) {
        m_x11->sendPasteKeys(keys);
    } else if (m_keyboard) {
        m_keyboard->pressChord(keyCodesFor(keys));
    }
}
