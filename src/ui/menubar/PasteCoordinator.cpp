// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PasteCoordinator.h"

// Runs one paste at a time, with m_target set only while a window is awaited.
// pasteIntoRememberedWindow vets the remembered window, activates it and calls checkFocus, which
// m_poll repeats every 10 ms until the focus arrives or 500 ms have passed. A paste that is
// replaced while waiting ends without a finished signal.
PasteCoordinator::PasteCoordinator(PasteSender& sender, QObject* parent)
    : QObject(parent), m_sender(sender)
{
    m_poll.setInterval(focusPollMs);
    connect(&m_poll, &QTimer::timeout, this, &PasteCoordinator::checkFocus);
}

void PasteCoordinator::rememberActiveWindow()
{
    m_remembered = m_sender.activeWindow();
}

void PasteCoordinator::pasteIntoRememberedWindow(PasteKeys keys)
{
    m_poll.stop();
    m_target.reset();
    if (!m_remembered) {
        finish(Outcome::noPreviousWindow);
        return;
    }
    const PasteSender::WindowId window = *m_remembered;
    if (m_sender.isOwnWindow(window)) {
        finish(Outcome::ownWindow);
        return;
    }
    if (!m_sender.windowExists(window)) {
        finish(Outcome::windowGone);
        return;
    }
    if (!m_sender.canSendKeys(window)) {
        finish(Outcome::cannotSendKeys);
        return;
    }
    m_target = window;
    m_keys = keys;
    m_sender.activateWindow(window);
    m_waited.start();
    checkFocus();
    // The first check may already have sent the keys and cleared the target; polling starts only
    // if it did not.
    if (m_target) {
        m_poll.start();
    }
}

void PasteCoordinator::cancel()
{
    if (m_target) {
        finish(Outcome::cancelled);
    }
}

void PasteCoordinator::checkFocus()
{
    if (!m_target) {
        return;
    }
    if (m_sender.hasKeyboardFocus(*m_target)) {
        m_sender.sendPasteKeys(m_keys);
        finish(Outcome::sent);
    } else if (m_waited.elapsed() >= focusWaitMs) {
        finish(Outcome::focusNotBack);
    }
}

void PasteCoordinator::finish(Outcome outcome)
{
    m_poll.stop();
    // Cleared before the signal, so a slot can start another paste without this one wiping its
    // target.
    m_target.reset();
    Q_EMIT finished(outcome);
}
