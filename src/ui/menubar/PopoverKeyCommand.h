// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QtGlobal>
#include <optional>

// What a key does in the popover besides moving the current row and typing
// into the search: Enter (either one) chooses the current row, Alt+1 to Alt+9
// the first to the ninth shown row, Shift with Enter also pastes, Escape
// closes.
//
// Alt+1 is the key that carries 1, whatever it types without Shift: on French
// and Belgian layouts the digits are the shifted symbols of the digit row, so
// the key is known by its place (its scan code) as well as by its symbol, and
// Shift may be held or not.
struct PopoverKeyCommand
{
    static constexpr int quickChoiceCount = 9;

    enum class Action
    {
        chooseCurrentRow,
        chooseRow,
        close,
    };

    Action action = Action::close;
    // The shown row for chooseRow.
    int row = -1;
    // Paste into the window in front, whatever the settings say.
    bool paste = false;

    // `scanCode`: the key's X keycode (QKeyEvent::nativeScanCode() on X11 and
    // Wayland, evdev code + 8); 0 when unknown.
    static std::optional<PopoverKeyCommand> forKeys(QKeyCombination keys, quint32 scanCode = 0);

    friend bool operator==(const PopoverKeyCommand&, const PopoverKeyCommand&) = default;
};
