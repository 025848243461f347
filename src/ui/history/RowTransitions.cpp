// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/RowTransitions.h"

#include <QEasingCurve>

namespace {

// Animates a hover and a copied level for each item id. setTarget() records the wanted state and
// starts the timer, tick() moves the stored progress and reports each id it visits, and level()
// eases that progress for painting. Progress itself stays linear, so a target reversed halfway
// continues from where it stands.
constexpr int frameMs = 16;

} // namespace

RowTransitions::RowTransitions(std::function<void(const QUuid&)> changed, QObject* parent)
    : QObject(parent), m_changed(std::move(changed))
{
    m_timer.setInterval(frameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RowTransitions::tick);
}

void RowTransitions::setTarget(Kind kind, const QUuid& id, bool on)
{
    QHash<QUuid, Level>& all = levels(kind);
    const auto found = all.find(id);
    if (found == all.end()) {
        // An id without an entry is already at 0, so there is nothing to fade out.
        if (!on) {
            return;
        }
        all.insert(id, {0.0, true});
    } else {
        found->target = on;
    }
    // A running clock is left alone; restarting it would lose the time since the last tick.
    if (!m_timer.isActive()) {
        m_sinceTick.start();
        m_timer.start();
    }
}

double RowTransitions::level(Kind kind, const QUuid& id) const
{
    const auto found = levels(kind).constFind(id);
    if (found == levels(kind).constEnd()) {
        return 0.0;
    }
    return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(found->progress);
}

QHash<QUuid, RowTransitions::Level>& RowTransitions::levels(Kind kind)
{
    return kind == Kind::hover ? m_hover : m_copied;
}

const QHash<QUuid, RowTransitions::Level>& RowTransitions::levels(Kind kind) const
{
    return kind == Kind::hover ? m_hover : m_copied;
}

void RowTransitions::tick()
{
    // Uses the time really elapsed, so late ticks do not slow the fade: 30 ms moves it by 30 / 120
    // = 0.25.
    const double step = double(m_sinceTick.restart()) / durationMs;
    bool moving = false;
    for (QHash<QUuid, Level>* all : {&m_hover, &m_copied}) {
        for (auto it = all->begin(); it != all->end();) {
            // A copy, because erase() destroys the key before m_changed needs it.
            const QUuid id = it.key();
            Level& level = it.value();
            const double goal = level.target ? 1.0 : 0.0;
            // Clamping lands exactly on the goal, which makes the equality test below reliable.
            level.progress = level.target ? std::min(goal, level.progress + step)
                                          : std::max(goal, level.progress - step);
            const bool atRest = level.progress == goal;
            moving = moving || !atRest;
            it = (atRest && !level.target) ? all->erase(it) : std::next(it);
            m_changed(id);
        }
    }
    if (!moving) {
        m_timer.stop();
    }
}
