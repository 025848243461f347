// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class ItemListModel;
class QWidget;

// Once the viewport has been drawn, asks the model to prefetch, one part per
// pass of the event loop, until it has no more rows to fetch: the work of
// getting them goes between the keys and paints, never before the first
// drawing.
class RowPrefetcher : public QObject
{
    Q_OBJECT

public:
    RowPrefetcher(ItemListModel& model, QWidget& viewport, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();

    ItemListModel& m_model;
    bool m_isScheduled = false;
};
