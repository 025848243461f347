// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUuid>
#include <functional>

// Eases the rows of a list between their states: the hover highlight and the
// "Copied" confirmation each move over 0.12 seconds, ease-in-out. Keeps a
// level from 0 to 1 per item and kind; a level back at rest is forgotten, and
// the timer runs only while something moves.
class RowTransitions : public QObject
{
    Q_OBJECT

public:
    static constexpr int durationMs = 120;

    enum class Kind
    {
        hover,
        copied
    };

    // `changed` repaints the row of an item whose level moved.
    explicit RowTransitions(std::function<void(const QUuid&)> changed, QObject* parent = nullptr);

    void setTarget(Kind kind, const QUuid& id, bool on);
    // The eased level: 0 at rest, 1 when fully on.
    double level(Kind kind, const QUuid& id) const;

private:
    struct Level
    {
        double progress = 0.0;
        bool target = false;
    };

    QHash<QUuid, Level>& levels(Kind kind);
    const QHash<QUuid, Level>& levels(Kind kind) const;
    void tick();

    std::function<void(const QUuid&)> m_changed;
    QHash<QUuid, Level> m_hover;
    QHash<QUuid, Level> m_copied;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
};
