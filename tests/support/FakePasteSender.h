// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteSender.h"

#include <QSet>
#include <QStringList>

// A desktop of numbered windows for the paste tests: what is active, which
// windows exist and are ours, and whether an activation brings the keyboard
// focus. Records the activations and the keys sent, in order.
class FakePasteSender : public PasteSender
{
public:
    std::optional<WindowId> active;
    QSet<WindowId> existing;
    QSet<WindowId> own;
    bool xtest = true;
    // Polls after an activation until the window has the focus; -1: never.
    int pollsUntilFocus = 0;

    QStringList calls;

    bool canSendKeys(WindowId) const override { return xtest; }
    std::optional<WindowId> activeWindow() const override { return active; }
    bool windowExists(WindowId window) const override { return existing.contains(window); }
    bool isOwnWindow(WindowId window) const override { return own.contains(window); }
    void activateWindow(WindowId window) override;
    bool hasKeyboardFocus(WindowId window) const override;
    void sendPasteKeys(PasteKeys keys) override;

private:
    std::optional<WindowId> m_activated;
    mutable int m_polls = 0;
};
