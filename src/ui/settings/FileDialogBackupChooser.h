// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/BackupFileChooser.h"

// The real chooser: modal QFileDialogs that offer only JSON files.
class FileDialogBackupChooser final : public BackupFileChooser
{
public:
    QString getSaveFileName(QWidget* parent, const QString& suggestedName) override;
    QString getOpenFileName(QWidget* parent) override;
};
