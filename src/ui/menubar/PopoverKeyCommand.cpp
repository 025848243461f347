// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverKeyCommand.h"

#include <array>

namespace {

// X keycodes (evdev + 8) of 1 to 9 on the digit row and on the keypad: the
// same keys on every layout, whatever symbols the layout gives them.
constexpr quint32 digitRowOne = 10;
constexpr std::array<quint32, PopoverKeyCommand::quickChoiceCount> keypadDigits{87, 88, 89, 83, 84,
                                                                                85, 79, 80, 81};

// 0 for the key that carries 1, ... 8 for 9; nothing for any other key.
std::optional<int> digitIndex(Qt::Key key, quint32 scanCode)
{
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        return key - Qt::Key_1;
    }
    if (scanCode >= digitRowOne && scanCode < digitRowOne + PopoverKeyCommand::quickChoiceCount) {
        return static_cast<int>(scanCode - digitRowOne);
    }
    for (std::size_t index = 0; index < keypadDigits.size(); ++index) {
        if (keypadDigits.at(index) == scanCode) {
            return static_cast<int>(index);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<PopoverKeyCommand> PopoverKeyCommand::forKeys(QKeyCombination keys, quint32 scanCode)
{
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::Key key = keys.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            return PopoverKeyCommand{Action::chooseCurrentRow, -1, modifiers != Qt::NoModifier};
        }
        return std::nullopt;
    }
    if ((modifiers & ~Qt::ShiftModifier) == Qt::AltModifier) {
        if (const std::optional<int> index = digitIndex(key, scanCode)) {
            return PopoverKeyCommand{Action::chooseRow, *index, false};
        }
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        return PopoverKeyCommand{Action::close, -1, false};
    }
    return std::nullopt;
}
