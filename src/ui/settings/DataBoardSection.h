// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/SettingsSection.h"

class AppSettings;
class ConfirmationPrompter;
class QComboBox;

// "DATA BOARD": retention (changed only after confirmation), capture mode with
// its suppression window, and the number of preview lines.
class DataBoardSection : public SettingsSection
{
    Q_OBJECT

public:
    DataBoardSection(AppSettings& settings, ConfirmationPrompter& prompter,
                     QWidget* parent = nullptr);

Q_SIGNALS:
    void bannerRequested(const QString& message, bool isError);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void retentionPicked();
    void showRetentionSetting();
    void showCaptureModeRows();

    AppSettings& m_settings;
    ConfirmationPrompter& m_prompter;
    QComboBox* m_retentionPicker = nullptr;
    QWidget* m_suppressionRow = nullptr;
    QWidget* m_suppressionHelp = nullptr;
    QWidget* m_everyCopyHelp = nullptr;
};
