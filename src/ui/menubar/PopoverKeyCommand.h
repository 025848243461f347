#pragma once

#include <QKeyCombination>
#include <optional>

// What a key does in the popover besides moving the current row and typing
// into the search: Enter (either one) chooses the current row, Alt+1 to Alt+9
// the first to the ninth shown row, Shift with Enter also pastes, Escape
// closes.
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

    static std::optional<PopoverKeyCommand> forKeys(QKeyCombination keys);

    friend bool operator==(const PopoverKeyCommand&, const PopoverKeyCommand&) = default;
};
