// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11HotKeyGrabber.h"

#include <QChar>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// Caps Lock and Num Lock (Mod2) are states, not part of a combination: each
// combination is grabbed once for every mix of them.
constexpr quint16 lockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                  XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Caps Lock, Num Lock and the pointer button bits are left out, so grabFor() ignores them in an
// event's state. Mod3 and Mod5 stay in although x11Modifiers() never sets them: a press with one
// of them held matches no grab.
constexpr quint16 significantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                         XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                         XCB_MOD_MASK_5;
constexpr int releaseWatchIntervalMs = 50;

// Alt is taken to be Mod1 and Meta to be Mod4; other flags, such as the keypad's, are dropped.
// Control with Shift gives 4 | 1 = 5.
quint16 x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        mask |= XCB_MOD_MASK_4;
    }
    return mask;
}

// Keys with a Latin-1 code map to the keysym of the same character; letters
// to their lower-case keysym, which is what the keyboard map lists first.
std::optional<xcb_keysym_t> keysymFor(Qt::Key key)
{
    // Within this range Qt's key values are the Latin-1 codes: Key_A is 0x41 and becomes 0x61.
    // Function and other special keys lie far above it, so registerHotKey() answers
    // noKeyCodeStatus for them.
    const int code = static_cast<int>(key);
    if (code < 0x20 || code > 0xff) {
        return std::nullopt;
    }
    return QChar(code).toLower().unicode();
}

QList<quint8> keyCodesFor(xcb_connection_t* connection, xcb_keysym_t keysym)
{
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
    if (!symbols) {
        return {};
    }
    // The array comes from malloc and ends with XCB_NO_SYMBOL. It is null when no key carries the
    // keysym, and the result then stays empty.
    const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
        xcb_key_symbols_get_keycode(symbols.get(), keysym), &std::free);
    QList<quint8> result;
    for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        result.append(*code);
    }
    return result;
}

} // namespace

X11HotKeyGrabber::X11HotKeyGrabber()
{
    const auto* application = qGuiApp;
    const auto* x11 =
        application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    m_connection = x11->connection();
    m_releaseWatch.setInterval(releaseWatchIntervalMs);
    // Ends the hold even if no release event reaches the filter; otherwise the next real press of
    // that key would pass for a repeat and the handler would not run.
    QObject::connect(&m_releaseWatch, &QTimer::timeout, [this] {
        if (!isKeyDown(m_heldKey)) {
            release();
        }
    });
    // A key grab applies to one root window and what lies beneath it, so the root of each screen
    // is kept.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem;
         xcb_screen_next(&it)) {
        m_roots.append(it.data->root);
    }
}

X11HotKeyGrabber::~X11HotKeyGrabber()
{
    removeHandler();
    for (const Grab& grab : std::as_const(m_grabs)) {
        ungrab(grab.keyCodes, grab.modifiers);
    }
}

int X11HotKeyGrabber::registerHotKey(QKeyCombination keys, const HotKeyId& id)
{
    if (m_connection == nullptr) {
        return noX11DisplayStatus;
    }
    const std::optional<xcb_keysym_t> keysym = keysymFor(keys.key());
    const QList<quint8> keyCodes = keysym ? keyCodesFor(m_connection, *keysym) : QList<quint8>();
    if (keyCodes.isEmpty()) {
        return noKeyCodeStatus;
    }
    // Comes before the new grabs, because ungrabbing the same combination after them would remove
    // them too. It comes after the key code lookup, so a key that cannot be mapped leaves the id's
    // earlier grab alone.
    unregisterHotKey(id);

    const quint16 modifiers = x11Modifiers(keys.keyboardModifiers());
    // All requests are sent before the first answer is awaited, which saves a round trip for each.
    // One root and one key code make four requests, one per lock state.
    QList<xcb_void_cookie_t> cookies;
    for (const quint32 root : std::as_const(m_roots)) {
        for (const quint8 keyCode : keyCodes) {
            for (const quint16 lockState : lockStates) {
                cookies.append(xcb_grab_key_checked(m_connection, 1, root, modifiers | lockState,
                                                    keyCode, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC));
            }
        }
    }
    int status = 0;
    // Every cookie is checked, even after an error, so that no answer stays behind in the
    // connection. The first error code is the one returned, for instance 10 (BadAccess) when
    // another client holds the combination.
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(m_connection, cookie), &std::free);
        if (error && status == 0) {
            status = error->error_code;
        }
    }
    if (status != 0) {
        // Some lock states may have been granted before another was refused; a combination is held
        // for all of them or not at all.
        ungrab(keyCodes, modifiers);
        return status;
    }
    m_grabs.append({id, keyCodes, modifiers});
    return 0;
}

void X11HotKeyGrabber::unregisterHotKey(const HotKeyId& id)
{
    for (auto it = m_grabs.begin(); it != m_grabs.end();) {
        if (it->id == id) {
            ungrab(it->keyCodes, it->modifiers);
            it = m_grabs.erase(it);
        } else {
            ++it;
        }
    }
}

int X11HotKeyGrabber::installHandler(Handler handler)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return noApplicationStatus;
    }
    m_handler = std::move(handler);
    // A second call only swaps the handler; the filter is installed once.
    if (!m_filterInstalled) {
        application->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    return 0;
}

void X11HotKeyGrabber::removeHandler()
{
    m_handler = nullptr;
    if (m_filterInstalled) {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->removeNativeEventFilter(this);
        }
        m_filterInstalled = false;
    }
}

void X11HotKeyGrabber::ungrab(const QList<quint8>& keyCodes, quint16 modifiers) const
{
    for (const quint32 root : m_roots) {
        for (const quint8 keyCode : keyCodes) {
            for (const quint16 lockState : lockStates) {
                xcb_ungrab_key(m_connection, keyCode, root, modifiers | lockState);
            }
        }
    }
    // Requests wait in xcb's buffer; without the flush the server could keep the grabs until
    // something else is sent.
    xcb_flush(m_connection);
}

const X11HotKeyGrabber::Grab* X11HotKeyGrabber::grabFor(quint8 keyCode, quint16 state) const
{
    for (const Grab& grab : m_grabs) {
        // With Num Lock on, Control arrives as 0x14; masked it is 0x04, which equals the stored
        // modifiers.
        if ((state & significantModifiers) == grab.modifiers && grab.keyCodes.contains(keyCode)) {
            return &grab;
        }
    }
    return nullptr;
}

bool X11HotKeyGrabber::isKeyDown(quint8 keyCode) const
{
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr), &std::free);
    // The reply holds one bit per key code: code 38 is bit 6 of byte 4. A missing reply counts as
    // key up, which ends the watch.
    return keymap && (keymap->keys[keyCode / 8] & (1 << (keyCode % 8))) != 0;
}

void X11HotKeyGrabber::release()
{
    // X key codes start at 8, so 0 stands for no key held.
    m_heldKey = 0;
    m_releaseWatch.stop();
}

bool X11HotKeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_handler || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client through SendEvent.
    const quint8 type = event->response_type & ~0x80;
    if (type == XCB_KEY_RELEASE) {
        const auto* keyRelease = reinterpret_cast<const xcb_key_release_event_t*>(event);
        if (keyRelease->detail == m_heldKey) {
            release();
            // Taken from the event, since release() has already reset m_heldKey.
            m_lastReleasedKey = keyRelease->detail;
            m_lastReleaseTime = keyRelease->time;
        }
        return false;
    }
    if (type != XCB_KEY_PRESS) {
        return false;
    }
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const Grab* grab = grabFor(press->detail, press->state);
    if (grab == nullptr) {
        return false;
    }
    // Auto-repeat arrives either as presses without a release or as release and press pairs with
    // the same timestamp. After a release at 5000, a press at 5000 is a repeat, while one at 5120
    // calls the handler again.
    const bool repeat = press->detail == m_heldKey ||
                        (press->detail == m_lastReleasedKey && press->time == m_lastReleaseTime);
    m_heldKey = press->detail;
    m_releaseWatch.start();
    if (!repeat) {
        // Copies: the handler may replace or remove itself and the grab.
        const HotKeyId id = grab->id;
        const Handler handler = m_handler;
        handler(id);
    }
    // Consumed, so that a popup holding the keyboard does not also type the key.
    return true;
}
