// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PasteSender.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>

// Pastes a chosen item where the user was typing: remembers the window that
// was active when the popover opened, and once the popover has closed gives
// that window the focus back, waits for it (at most focusWaitMs, polling so
// that the event loop runs on) and sends the paste keys. Nothing is sent when
// no other window was active, when it is gone or is one of ours, or when keys
// cannot be sent; the item is on the clipboard in every case.
class PasteCoordinator : public QObject
{
    Q_OBJECT

public:
    static constexpr int focusWaitMs = 500;
    static constexpr int focusPollMs = 10;

    enum class Outcome
    {
        sent,
        noPreviousWindow,
        ownWindow,
        windowGone,
        cannotSendKeys,
        focusNotBack,
        cancelled,
    };
    Q_ENUM(Outcome)

    explicit PasteCoordinator(PasteSender& sender, QObject* parent = nullptr);

    // At the popover's opening.
    void rememberActiveWindow();
    // After the popover has closed. A paste still waiting for its window is
    // replaced.
    void pasteIntoRememberedWindow(PasteKeys keys);
    bool isWaitingForFocus() const { return m_poll.isActive(); }
    // Drops a paste still waiting for its window: once the popover is open
    // again the keys would go into our own search field.
    void cancel();

Q_SIGNALS:
    void finished(PasteCoordinator::Outcome outcome);

private:
    void checkFocus();
    void finish(Outcome outcome);

    PasteSender& m_sender;
    std::optional<PasteSender::WindowId> m_remembered;
    std::optional<PasteSender::WindowId> m_target;
    PasteKeys m_keys = PasteKeys::ctrlV;
    QTimer m_poll;
    QElapsedTimer m_waited;
};
