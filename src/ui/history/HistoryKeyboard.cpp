// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/HistoryKeyboard.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// The keypad flag is not a choice of the user; every other modifier is.
Qt::KeyboardModifiers chosenModifiers(const QKeyEvent& event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

} // namespace

HistoryKeyboard::RowAction HistoryKeyboard::rowAction(const QKeyEvent& event, bool isSelectionMode)
{
    // Copy has to be tested ahead of the modifier check: its usual shortcut holds Ctrl, which that
    // check answers with none.
    if (event.matches(QKeySequence::Copy)) {
        return RowAction::copy;
    }
    if (chosenModifiers(event) != Qt::NoModifier) {
        return RowAction::none;
    }
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The Enter of the number pad arrives with the keypad flag, which chosenModifiers()
        // strips, so it opens just as Return does.
        return isSelectionMode ? RowAction::none : RowAction::open;
    case Qt::Key_Space:
        return isSelectionMode ? RowAction::toggleSelection : RowAction::none;
    case Qt::Key_Delete:
        return RowAction::requestDelete;
    default:
        return RowAction::none;
    }
}

HistoryKeyboard::HistoryKeyboard(const QList<QWidget*>& stops, QObject* parent) : QObject(parent)
{
    for (QWidget* stop : stops) {
        // Kept as a QPointer, so a stop destroyed later reads as null and moveFocus() passes over
        // it.
        m_stops.append(stop);
        stop->installEventFilter(this);
    }
}

bool HistoryKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = chosenModifiers(*key);
    const bool forward = key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
    // Qt usually reports Shift+Tab as Key_Backtab with Shift still set, so that key counts
    // whatever its modifiers.
    const bool backward = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
    if (!forward && !backward) {
        return false;
    }
    // True consumes the key, so the widget's own Tab handling does not run; false lets the event
    // go on to the widget.
    return moveFocus(qobject_cast<const QWidget*>(watched), forward);
}

bool HistoryKeyboard::moveFocus(const QWidget* from, bool forward)
{
    const qsizetype count = m_stops.size();
    const qsizetype start = m_stops.indexOf(from);
    if (start < 0) {
        return false;
    }
    for (qsizetype step = 1; step < count; ++step) {
        // Adding count - step walks backwards without a negative remainder. With 3 stops and start
        // 0, forward tries 1 then 2, backward 2 then 1; start itself is not tried.
        const qsizetype next = (start + (forward ? step : count - step)) % count;
        QWidget* stop = m_stops.at(next);
        if (stop != nullptr && stop->isVisible() && stop->isEnabled()) {
            stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
