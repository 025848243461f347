// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <memory>

// xclip as the other program on the X11 clipboard.
namespace Xclip {

// What xclip reads from the clipboard as `target`. The event loop runs
// meanwhile, where Qt may answer for a clipboard we own.
QByteArray read(const QString& target);

struct Stop
{
    void operator()(QProcess* process) const
    {
        process->kill();
        process->waitForFinished();
        delete process;
    }
};
using Copier = std::unique_ptr<QProcess, Stop>;

// xclip offering `bytes` as `type` until it loses the clipboard or is
// destroyed.
Copier copy(const QByteArray& type, const QByteArray& bytes);

} // namespace Xclip
