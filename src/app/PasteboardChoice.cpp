#include "app/PasteboardChoice.h"

#include "platform/QtPasteboard.h"
#include "platform/WaylandPasteboard.h"

#include <QGuiApplication>
#include <cstdio>

namespace {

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
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

std::unique_ptr<Pasteboard> create(QObject* parent)
{
    // "wayland", or a variant of it such as "wayland-egl".
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        auto opened = WaylandPasteboard::open();
        if (auto* pasteboard = std::get_if<std::unique_ptr<WaylandPasteboard>>(&opened)) {
            QObject::connect(pasteboard->get(), &WaylandPasteboard::connectionLost, parent,
                             [](const QString& reason) {
                                 printLine(QStringLiteral("[Wrenfold] Wayland clipboard lost: ") +
                                           reason);
                             });
            return std::move(*pasteboard);
        }
        printLine(QStringLiteral("[Wrenfold] Wayland clipboard unavailable (") +
                  std::get<QString>(opened) +
                  QStringLiteral("); copies are seen only while a Wrenfold window has the focus"));
    }
    return std::make_unique<QtPasteboard>(QGuiApplication::clipboard());
}

} // namespace PasteboardChoice
