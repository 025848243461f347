// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppDelegate.h"
#include "app/AppTranslations.h"
#include "app/CommandLine.h"
#include "app/CommandLineAnswer.h"
#include "app/InstanceHandOver.h"
#include "app/PasteboardChoice.h"
#include "platform/ApplicationId.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Help, version and usage errors need no display and reach no program.
    const CommandLine commandLine = CommandLineParser::parse(argc, argv);
    if (const std::optional<int> status = CommandLineAnswer::answerAlone(commandLine)) {
        return *status;
    }

    QApplication::setOrganizationName(QStringLiteral("Wrenfold"));
    QApplication::setApplicationName(QStringLiteral("Wrenfold"));

    // Two instances would record every copy twice. Settled before any
    // application object, so that handing a command over needs no display.
    const InstanceRequest request = launchRequest(commandLine.command);
    SingleInstance instance;
    if (const std::optional<int> status = handOverToRunningInstance(instance, request)) {
        return *status;
    }

    QGuiApplication::setDesktopFileName(QString(applicationId));
    PasteboardChoice::chooseQtPlatform();
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    AppTranslations::install(application, QLocale(),
                             AppTranslations::searchFolders(QApplication::applicationDirPath()));
    QApplication::setQuitOnLastWindowClosed(false);
    instance.listen();

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::commandReceived, &delegate,
                     &AppDelegate::handleCommand);
    if (const std::optional<int> failure = delegate.applicationDidFinishLaunching()) {
        return *failure;
    }
    delegate.handleLaunchCommand(request);
    return QApplication::exec();
}
