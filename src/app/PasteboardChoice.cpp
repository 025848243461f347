// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PasteboardChoice.h"

#include "platform/QtPasteboard.h"
#include "platform/WaylandConnection.h"
#include "platform/WaylandPasteboard.h"
#include "platform/X11SessionPasteboard.h"

#include <QGuiApplication>
#include <cstdio>

namespace {

// Picks Qt's platform before the application exists and the clipboard source once it does, from
// the session's environment variables and what the compositor offers. In a Wayland session
// create() tries the compositor's own protocol, then the X11 clipboard through XWayland, then Qt's
// clipboard, and stops at the first that works. This helper prints the choice, flushed at once.
void printLine(const QString& line)
{
    std::fputs(qPrintable(line), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

namespace PasteboardChoice {

void chooseQtPlatform()
{
    // A value already in the environment wins, even an empty one.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return;
    }
    const bool xDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    // Without an X display Wayland is taken unprobed, as there is nothing to fall back to. With
    // one, a WAYLAND_DISPLAY that reaches nothing leads to xcb below.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        (!xDisplay || WaylandConnection::reach() != WaylandConnection::Reach::nothing)) {
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    } else if (xDisplay) {
        // With neither display set, the variable stays unset and the choice is left to Qt.
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

std::unique_ptr<Pasteboard> create(QObject* parent)
{
    // A plain X11 session: Qt's clipboard, as it always was, without a word.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::make_unique<QtPasteboard>(QGuiApplication::clipboard());
    }
    auto opened = WaylandPasteboard::open();
    if (auto* pasteboard = std::get_if<std::unique_ptr<WaylandPasteboard>>(&opened)) {
        // The parent serves only as the context of this connection; the caller owns the pasteboard
        // through the returned pointer.
        QObject::connect(pasteboard->get(), &WaylandPasteboard::connectionLost, parent,
                         [](const QString& reason) {
                             printLine(QStringLiteral("[Wrenfold] Wayland clipboard lost: ") +
                                       reason);
                         });
        printLine(QStringLiteral("[Wrenfold] Reading the clipboard through the compositor's ") +
                  (*pasteboard)->protocolName());
        // The explicit move is needed because this pointer lives inside the variant and is not
        // itself a local variable that return would move.
        return std::move(*pasteboard);
    }
    // The case with a pasteboard has returned, so the variant now holds the reason as text.
    const QString reason = std::get<QString>(opened);
    // GNOME: the compositor answers but hands its clipboard to XWayland only.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") &&
        WaylandConnection::reach() == WaylandConnection::Reach::compositor) {
        // A null result is no error: control falls through to Qt's clipboard.
        if (std::unique_ptr<X11SessionPasteboard> x11 = X11SessionPasteboard::open()) {
            printLine(QStringLiteral("[Wrenfold] Wayland clipboard unavailable (") + reason +
                      QStringLiteral("); reading the X11 clipboard through XWayland"));
            return x11;
        }
    }
    // "wayland", or a variant of it such as "wayland-egl".
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        printLine(QStringLiteral("[Wrenfold] Wayland clipboard unavailable (") + reason +
                  QStringLiteral("); copies are seen only while a Wrenfold window has the focus"));
    } else {
        printLine(QStringLiteral("[Wrenfold] Wayland clipboard unavailable (") + reason +
                  QStringLiteral("); reading the X11 clipboard"));
    }
    return std::make_unique<QtPasteboard>(QGuiApplication::clipboard());
}

} // namespace PasteboardChoice
