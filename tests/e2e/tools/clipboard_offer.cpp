// Owns the X11 clipboard like another application would, with a text and any
// extra formats, which xclip cannot offer together:
//
//     clipboard_offer TEXT [FORMAT=VALUE ...]
//
// Prints "ready" once the clipboard is ours and exits when another client
// takes it over (or when killed).
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fputs("usage: clipboard_offer TEXT [FORMAT=VALUE ...]\n", stderr);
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
    std::puts("ready");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
