// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>

// How long and how much reading another application's clipboard may take,
// shared by every clipboard reader (X11 and Wayland) so that a hung, slow or
// hostile owner costs the same on every desktop. A read over a limit is given
// up: the change is taken as one without text, and the next change is read as
// usual.
struct ClipboardReadLimits
{
    // The owner must name the formats it offers within this time.
    static constexpr std::chrono::milliseconds targetsTimeout{2000};
    // The text must start to arrive within this time, and each later piece of
    // a transfer within this time of the one before.
    static constexpr std::chrono::milliseconds dataTimeout{2000};
    // A whole transfer may last dataTimeout plus this long for every mebibyte
    // received so far, so a large text from an honest owner gets the time its
    // size needs while a trickling owner is still cut off.
    static constexpr std::chrono::milliseconds timePerMebibyte{500};
    // A read given up while its owner had still to answer keeps the window
    // the owner writes to out of use until the answer came, or this long, so
    // that a late answer is never taken for a later read's.
    static constexpr std::chrono::milliseconds lateAnswerGrace{30000};
    // The largest text read at all; a larger offer is abandoned.
    static constexpr qint64 defaultMaximumBytes = qint64(256) * 1024 * 1024;
    // The password manager's hint is a short word; anything longer is not it.
    static constexpr qsizetype hintMaximumBytes = 64;

    // A reader may be given tighter limits (the tests do).
    qint64 maximumBytes = defaultMaximumBytes;
    std::chrono::milliseconds stallTimeout = dataTimeout;

    // How long after its start a transfer may still go on once `received`
    // bytes have come: stallTimeout plus timePerMebibyte per whole mebibyte.
    std::chrono::milliseconds transferAllowance(qint64 received) const
    {
        return stallTimeout + timePerMebibyte * (received / (qint64(1024) * 1024));
    }

    // The lines a reader prints when it gives a read up over these limits.
    static QString timedOutLine()
    {
        return QStringLiteral(
            "[Wrenfold] The clipboard's owner did not answer in time; that copy is not recorded");
    }
    QString tooLargeLine() const
    {
        return QStringLiteral("[Wrenfold] A copy of more than %1 MB is not recorded")
            .arg(maximumBytes / (1024 * 1024));
    }
};
