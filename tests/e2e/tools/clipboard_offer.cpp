// SPDX-License-Identifier: GPL-3.0-or-later
// Owns the X11 clipboard like another application would, with a text and any
// extra formats, which xclip cannot offer together:
//
//     clipboard_offer [--until-eof] TEXT [FORMAT=VALUE ...]
//
// An empty TEXT offers no text at all; a VALUE written @PATH is the bytes of
// that file (a picture, say).
//
// Prints "ready" once the clipboard is ours and exits when another client
// takes it over (or when killed). With --until-eof it also quits, as a program
// the user closes does, when its standard input is closed: Qt then offers the
// clipboard to the desktop's clipboard manager on the way out.
#include <QClipboard>
#include <QFile>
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
    if (!arguments.at(1).isEmpty()) {
        data->setText(arguments.at(1));
    }
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const qsizetype separator = arguments.at(i).indexOf(QLatin1Char('='));
        if (separator <= 0) {
            std::fprintf(stderr, "not FORMAT=VALUE: %s\n", qPrintable(arguments.at(i)));
            return 2;
        }
        const QString value = arguments.at(i).mid(separator + 1);
        QByteArray bytes = value.toUtf8();
        if (value.startsWith(QLatin1Char('@'))) {
            QFile file(value.mid(1));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 2;
            }
            bytes = file.readAll();
        }
        data->setData(arguments.at(i).left(separator), bytes);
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
