// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

// Ctrl+Q in any window of the application, whichever widget has the focus:
// an application-wide filter, because a QShortcut only fires for the window
// that owns it. Alt may be held as well (Ctrl+Alt+Q quits without asking).
class QuitShortcut : public QObject
{
    Q_OBJECT

public:
    // Receives the modifiers of the key press.
    using Handler = std::function<void(Qt::KeyboardModifiers)>;

    explicit QuitShortcut(Handler handler, QObject* parent = nullptr);

    static bool isQuitKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};
