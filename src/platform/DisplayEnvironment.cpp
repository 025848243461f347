// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace DisplayEnvironment {

bool hasDisplay()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return true;
    }
    // Qt tries the platforms of a list such as "wayland;xcb" in turn; the
    // first decides whether a display is needed at all.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").split(';').constFirst().trimmed();
    return !platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland");
}

} // namespace DisplayEnvironment
