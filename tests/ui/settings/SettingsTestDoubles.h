// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/BackupFileChooser.h"
#include "ui/settings/ConfirmationPrompter.h"

#include <QList>
#include <QString>
#include <QStringList>

// Picks files without a dialog: each call answers the path set beforehand
// (empty means the user cancelled) and is recorded.
class ScriptedChooser final : public BackupFileChooser
{
public:
    QString saveAnswer;
    QString openAnswer;
    QStringList suggestedNames;
    int openCalls = 0;

    QString getSaveFileName(QWidget*, const QString& suggestedName) override
    {
        suggestedNames.append(suggestedName);
        return saveAnswer;
    }
    QString getOpenFileName(QWidget*) override
    {
        ++openCalls;
        return openAnswer;
    }
};

// Answers every question with `answer` and records what was asked.
class ScriptedPrompter final : public ConfirmationPrompter
{
public:
    bool answer = true;
    QList<Confirmation> asked;

    bool confirm(QWidget*, const Confirmation& question) override
    {
        asked.append(question);
        return answer;
    }
};
