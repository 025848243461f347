// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

#include <QtGlobal>
#include <optional>

// Pasting into another application's window: which window is active, giving
// a window the focus back, and pressing the paste keys in whatever has the
// keyboard focus.
class PasteSender
{
public:
    using WindowId = quint32;

    virtual ~PasteSender() = default;

    // Whether keys can be sent to the window at all.
    virtual bool canSendKeys(WindowId window) const = 0;
    // The window the desktop reports as active; nothing when none is.
    virtual std::optional<WindowId> activeWindow() const = 0;
    virtual bool windowExists(WindowId window) const = 0;
    // Whether the window is one of this program's own.
    virtual bool isOwnWindow(WindowId window) const = 0;
    // Asks the window manager to make the window active again; the answer
    // comes later, seen by hasKeyboardFocus().
    virtual void activateWindow(WindowId window) = 0;
    // Whether the keyboard focus is in the window or in one inside it.
    virtual bool hasKeyboardFocus(WindowId window) const = 0;
    // Presses and releases `keys`. Modifiers the user still holds are let go
    // first, so that Shift from Shift+Enter does not join them.
    virtual void sendPasteKeys(PasteKeys keys) = 0;
};
