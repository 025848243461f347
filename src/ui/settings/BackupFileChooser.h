// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// Where backups are written to and read from. Each call is modal and returns
// the chosen path, or an empty string when the user cancels.
class BackupFileChooser
{
public:
    virtual ~BackupFileChooser() = default;
    virtual QString getSaveFileName(QWidget* parent, const QString& suggestedName) = 0;
    virtual QString getOpenFileName(QWidget* parent) = 0;
};
