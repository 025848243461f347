#pragma once

#include <QByteArray>

// The token that lets one of our windows take the focus on the user's behalf
// where the desktop guards the focus: the launcher hands it to the command it
// starts, and a command that reaches the running instance passes it on.
class ActivationToken
{
public:
    // The token this process was launched with: XDG_ACTIVATION_TOKEN on
    // Wayland, DESKTOP_STARTUP_ID on X11; empty when there is none.
    static QByteArray fromEnvironment();

    // Makes the next QWindow::requestActivate() use `token`. An empty token
    // drops one left unused, which would only have gone stale.
    static void adopt(const QByteArray& token);
};
