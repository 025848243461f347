// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalKeyGrabber.h"

#include <QKeyCombination>
#include <QObject>
#include <QStringView>
#include <functional>

// The four-character code of a text: its first four UTF-8 bytes (fewer for a
// shorter text) folded into a number, the first byte most significant; 0 for
// an empty text.
quint32 fourCharCodeValue(QStringView text);

// "WFHK": marks this application's hot keys.
quint32 wrenfoldHotKeySignature();

// The fixed system-wide shortcut Alt+Shift+V. It is registered once, at
// construction, and stays registered for the whole run; each press hands
// `onHotKey` (the popover toggle) to the user-interface thread. A failure is
// reported on the standard output and leaves the program without the shortcut.
class GlobalHotKeyManager : public QObject
{
    Q_OBJECT

public:
    static constexpr QKeyCombination defaultShortcut{Qt::AltModifier | Qt::ShiftModifier,
                                                     Qt::Key_V};
    static constexpr quint32 hotKeyNumber = 1;

    GlobalHotKeyManager(GlobalKeyGrabber& grabber, std::function<void()> onHotKey,
                        QObject* parent = nullptr);
    ~GlobalHotKeyManager() override;

    // The instance the program runs with; installed once at start-up.
    static GlobalHotKeyManager& shared();
    static void setShared(GlobalHotKeyManager* manager);

    bool isRegistered() const { return m_hotKeyRegistered; }
    bool hasEventHandler() const { return m_handlerInstalled; }

    // Receives every hot-key event: a press of our own hot key queues
    // `onHotKey` on this object's thread, to run after the handler returns;
    // any other is ignored. Safe to call from any thread.
    void hotKeyHandler(const HotKeyId& id);

private:
    void registerDefaultShortcut();
    void unregister();

    GlobalKeyGrabber& m_grabber;
    std::function<void()> m_onHotKey;
    bool m_hotKeyRegistered = false;
    bool m_handlerInstalled = false;
};
