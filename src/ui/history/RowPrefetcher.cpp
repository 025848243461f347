// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/RowPrefetcher.h"

#include "ui/history/ItemListModel.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

// Watches the viewport's paint events and starts a chain of zero-delay timers that each call the
// model's prefetch() and then schedule the next, ending once canFetchMore() turns false.
RowPrefetcher::RowPrefetcher(ItemListModel& model, QWidget& viewport, QObject* parent)
    : QObject(parent), m_model(model)
{
    viewport.installEventFilter(this);
}

bool RowPrefetcher::eventFilter(QObject* watched, QEvent* event)
{
    // The timer set now runs after this drawing, in a later pass.
    if (event->type() == QEvent::Paint) {
        schedule();
    }
    return QObject::eventFilter(watched, event);
}

void RowPrefetcher::schedule()
{
    if (m_isScheduled || !m_model.canFetchMore({})) {
        return;
    }
    m_isScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, or the schedule() below would return early and end the chain.
        m_isScheduled = false;
        m_model.prefetch();
        schedule();
    });
}
