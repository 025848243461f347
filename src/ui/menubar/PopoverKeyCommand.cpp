#include "ui/menubar/PopoverKeyCommand.h"

std::optional<PopoverKeyCommand> PopoverKeyCommand::forKeys(QKeyCombination keys)
{
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::Key key = keys.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            return PopoverKeyCommand{Action::chooseCurrentRow, -1, modifiers != Qt::NoModifier};
        }
        return std::nullopt;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9 && modifiers == Qt::AltModifier) {
        return PopoverKeyCommand{Action::chooseRow, key - Qt::Key_1, false};
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        return PopoverKeyCommand{Action::close, -1, false};
    }
    return std::nullopt;
}
