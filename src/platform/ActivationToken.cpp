// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ActivationToken.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

namespace {

constexpr const char* waylandVariable = "XDG_ACTIVATION_TOKEN";

} // namespace

void ActivationToken::adopt(const QByteArray& token)
{
    // Qt's xdg-shell integration activates with the token in this variable
    // when a window asks to be activated, and clears it once used. Qt's X11
    // platform reads its startup id only once, as it connects to the display,
    // so on X11 the token is left to the window manager's own rules.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    if (token.isEmpty()) {
        qunsetenv(waylandVariable);
        return;
    }
    qputenv(waylandVariable, token);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application, [] { qunsetenv(waylandVariable); }, Qt::QueuedConnection);
    }
}
