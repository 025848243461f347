// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/BackupFileChooser.h"
#include "ui/settings/ConfirmationPrompter.h"

#include <QString>
#include <utility>

// Answers the settings screen's file choosers and confirmations without a
// person: always the same file, always yes.
class FixedChooser final : public BackupFileChooser
{
public:
    explicit FixedChooser(QString path) : m_path(std::move(path)) {}
    QString getSaveFileName(QWidget*, const QString&) override { return m_path; }
    QString getOpenFileName(QWidget*) override { return m_path; }

private:
    QString m_path;
};

class AlwaysYes final : public ConfirmationPrompter
{
public:
    bool confirm(QWidget*, const Confirmation&) override { return true; }
};
