// SPDX-License-Identifier: GPL-3.0-or-later
// Owns the X11 clipboard like another application would, with a text and any
// extra formats, which xclip cannot offer together:
//
//     clipboard_offer [--until-eof] TEXT [FORMAT=VALUE ...]
//
// Prints "ready" once the clipboard is ours and exits when another client
// takes it over (or when killed). With --until-eof it also quits, as a program
// the user closes does, when its standard input is closed: Qt then offers the
// clipboard to the desktop's clipboard manager on the way out.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool untilEof = arguments.size() > 1 && arguments.at(1) == QLatin1String("--until-eof");
    if (untilEof) {
        arguments.removeAt(1);
    }
    if (arguments.size() < 2) {
        std::fputs("usage: clipboard_offer [--until-eof] TEXT [FORMAT=VALUE ...]\n", stderr);
        return 2;
    }

    auto* data = new QMimeData;
    data->setText(arguments.at(1));
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const qsizetype separator = arguments.at(i).indexOf(QLatin1Char('='));
        if (separator <= 0) {
            std::fprintf(stderr, "not FORMAT=VALUE: %s\n", qPrintable(arguments.at(i)));
            return 2;
        }
        data->setData(arguments.at(i).left(separator), arguments.at(i).mid(separator + 1).toUtf8());
    }

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
        std::fputs("could not take the clipboard\n", stderr);
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::changed, &application,
                     [clipboard](QClipboard::Mode mode) {
                         if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) {
                             QCoreApplication::quit();
                         }
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(untilEof);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&input] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
