// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/BackupSection.h"
#include "ui/settings/SettingsView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

// Runs the event loop until the backup work begun in `view` has shown its
// banner, and returns the longest time between two turns of the loop meanwhile
// (in milliseconds): how long the window could not have answered the user.
inline double waitForBackupWork(SettingsView& view)
{
    auto* section = view.findChild<BackupSection*>();
    if (!section->isBusy()) {
        return 0.0;
    }
    QEventLoop loop;
    QObject::connect(section, &BackupSection::operationFinished, &loop, &QEventLoop::quit);
    QElapsedTimer sinceLastTurn;
    sinceLastTurn.start();
    double longest = 0.0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceLastTurn.nsecsElapsed()) / 1e6);
        sinceLastTurn.restart();
    });
    ticker.start();
    loop.exec();
    return std::max(longest, double(sinceLastTurn.nsecsElapsed()) / 1e6);
}
