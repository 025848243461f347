// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// One section of the settings form: a header with title and subtitle above a
// rounded card of rows. Each row is a label with its control on the trailing
// side, a help text, or any widget of its own.
class SettingsSection : public QWidget
{
    Q_OBJECT

public:
    SettingsSection(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // The header alone: the title in capitals over its subtitle.
    static QWidget* sectionHeader(const QString& title, const QString& subtitle,
                                  QWidget* parent = nullptr);

    // Returns the row, so that it can be hidden with its label.
    QWidget* addRow(const QString& label, QWidget* control);
    // A caption directly below the row it explains.
    QLabel* addHelpText(const QString& text);
    void addCustomRow(QWidget* row);

private:
    QWidget* m_card = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
