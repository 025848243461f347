// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QuitShortcut.h"

#include <QCoreApplication>
#include <QKeyEvent>

QuitShortcut::QuitShortcut(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuitShortcut::isQuitKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    return key == Qt::Key_Q &&
           (relevant == Qt::ControlModifier || relevant == (Qt::ControlModifier | Qt::AltModifier));
}

bool QuitShortcut::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches the window first and then the focused widget and
    // its parents; taking it at the first receiver keeps it from the widgets.
    // The handler runs after this event: it may open a modal question.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isQuitKey(key->key(), key->modifiers())) {
            if (!key->isAutoRepeat()) {
                const Qt::KeyboardModifiers modifiers = key->modifiers();
                QMetaObject::invokeMethod(
                    this, [this, modifiers] { m_handler(modifiers); }, Qt::QueuedConnection);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
