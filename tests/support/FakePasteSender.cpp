// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakePasteSender.h"

// Plays the desktop's side of a paste: activating a window restarts the poll count, and only the
// window activated last can gain the focus.
void FakePasteSender::activateWindow(WindowId window)
{
    calls.append(QStringLiteral("activate %1").arg(window));
    m_activated = window;
    m_polls = 0;
}

bool FakePasteSender::hasKeyboardFocus(WindowId window) const
{
    if (m_activated != window || pollsUntilFocus < 0) {
        return false;
    }
    // Counts the poll after comparing: with pollsUntilFocus at 2, two polls answer false and the
    // third true.
    return m_polls++ >= pollsUntilFocus;
}

void FakePasteSender::sendPasteKeys(PasteKeys keys)
{
    calls.append(QStringLiteral("keys ") + rawValue(keys));
}
