// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QtGlobal>
#include <functional>

// Names one registered hot key: its owner's four-character signature and a
// number the owner chooses.
struct HotKeyId
{
    quint32 signature = 0;
    quint32 id = 0;
    friend bool operator==(const HotKeyId&, const HotKeyId&) = default;
};

// A desktop-wide key grab: presses of a registered combination reach the
// installed handler whichever application has the keyboard focus. Registering
// a key and installing the handler are separate steps, each reporting a status
// (0 on success), so that a caller can undo the first when the second fails.
class GlobalKeyGrabber
{
public:
    using Handler = std::function<void(const HotKeyId&)>;

    virtual ~GlobalKeyGrabber() = default;

    // Grabs exactly this combination (Caps Lock and Num Lock states aside).
    // On failure nothing stays grabbed.
    virtual int registerHotKey(QKeyCombination keys, const HotKeyId& id) = 0;
    virtual void unregisterHotKey(const HotKeyId& id) = 0;
    // The handler runs on the user-interface thread, once per press (held keys
    // do not repeat).
    virtual int installHandler(Handler handler) = 0;
    virtual void removeHandler() = 0;
};
