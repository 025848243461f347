// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// One modal question with a confirming button and "Cancel".
struct Confirmation
{
    QString title;
    QString message;
    QString confirmText;
    bool isDestructive = false;

    friend bool operator==(const Confirmation&, const Confirmation&) = default;
};

// Asks the user a Confirmation; true when the confirming button was chosen.
class ConfirmationPrompter
{
public:
    virtual ~ConfirmationPrompter() = default;
    virtual bool confirm(QWidget* parent, const Confirmation& question) = 0;
};
