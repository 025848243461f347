// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A centred symbol, title and description for a list or pane with nothing to
// show.
class EmptyStatePanel : public QWidget
{
    Q_OBJECT

public:
    EmptyStatePanel(const QString& symbol, const QString& title, const QString& description,
                    QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& description);
    QString title() const;
    QString description() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateSymbol();

    QString m_symbol;
    QLabel* m_symbolLabel;
    QLabel* m_title;
    QLabel* m_description;
};
