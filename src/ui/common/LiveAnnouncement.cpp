// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/LiveAnnouncement.h"

#include <QAccessible>

LiveAnnouncement::LiveAnnouncement(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("liveAnnouncement"));
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LiveAnnouncement::announce(const QString& text)
{
    // A label reports a change of its text as a change of its name; clearing
    // it first makes a repeated announcement a change too.
    clear();
    setText(text);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
