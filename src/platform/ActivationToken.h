// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The token that lets one of our windows take the focus on the user's behalf
// where the desktop guards the focus: the launcher hands it to the command it
// starts, and a command that reaches the running instance passes it on.
class ActivationToken
{
public:
    // Makes the next QWindow::requestActivate() of this pass of the event loop
    // use `token`; call it right before showing the window. A token left unused
    // when the pass ends is dropped, since it could only have gone stale and
    // spoilt a later activation. An empty token drops one at once.
    static void adopt(const QByteArray& token);
};
