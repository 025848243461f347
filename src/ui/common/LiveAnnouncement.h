// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A line for screen readers only: what it announces ("Copied") is spoken
// without moving the focus, as a live region does on the web. It takes no
// room on screen but stays shown, since assistive tools skip hidden widgets.
class LiveAnnouncement : public QLabel
{
    Q_OBJECT

public:
    explicit LiveAnnouncement(QWidget* parent = nullptr);

    // Tells assistive tools of text, also when it is the same as the last time.
    void announce(const QString& text);
};
