// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// The history window's keyboard rules, kept apart from the views they serve.
// Tab and Shift+Tab cycle through the window's stops (the search field, the
// day list and the item list), skipping those not on screen; rowAction() says
// what a key pressed in the item list asks of its current row.
class HistoryKeyboard : public QObject
{
    Q_OBJECT

public:
    enum class RowAction
    {
        none,
        open,
        toggleSelection,
        copy,
        requestDelete
    };

    static RowAction rowAction(const QKeyEvent& event, bool isSelectionMode);

    // The stops in Tab order; the keyboard watches each of them.
    explicit HistoryKeyboard(const QList<QWidget*>& stops, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Answers whether another stop took the focus.
    bool moveFocus(const QWidget* from, bool forward);

    QList<QPointer<QWidget>> m_stops;
};
