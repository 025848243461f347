// SPDX-License-Identifier: GPL-3.0-or-later
#include "Xclip.h"

#include <QTest>

namespace Xclip {

// Collects the output as it arrives while the event loop turns, then adds what is left at the end.
// A failed start also leaves the process not running, so it gives empty output like an empty
// clipboard does.
QByteArray read(const QString& target)
{
    QProcess reader;
    QByteArray output;
    QObject::connect(&reader, &QProcess::readyReadStandardOutput,
                     [&] { output += reader.readAllStandardOutput(); });
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                  QStringLiteral("-t"), target});
    // After 10 seconds the partial output is dropped and the caller gets an empty array.
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000)) {
        return {};
    }
    return output + reader.readAllStandardOutput();
}

Copier copy(const QByteArray& type, const QByteArray& bytes)
{
    Copier process(new QProcess);
    // Without -quiet xclip forks into the background, and the Copier's kill would miss the process
    // that holds the clipboard.
    process->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard"), QStringLiteral("-t"),
                                             QString::fromLatin1(type), QStringLiteral("-i")});
    process->write(bytes);
    // xclip takes the clipboard once its input ends.
    process->closeWriteChannel();
    return process;
}

} // namespace Xclip
