#include "app/AppDelegate.h"
#include "app/PasteboardChoice.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication::setOrganizationName(QStringLiteral("Wrenfold"));
    QApplication::setApplicationName(QStringLiteral("Wrenfold"));
    QGuiApplication::setDesktopFileName(QStringLiteral("wrenfold"));
    PasteboardChoice::preferX11Platform();
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Two instances would record every copy twice.
    SingleInstance instance;
    if (instance.start() == SingleInstance::Role::secondary) {
        return 0;
    }

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::applicationShouldHandleReopen);
    if (const std::optional<int> failure = delegate.applicationDidFinishLaunching()) {
        return *failure;
    }
    return QApplication::exec();
}
