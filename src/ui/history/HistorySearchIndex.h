// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"
#include "ui/history/FoldedDay.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

class ClipboardStore;

// The history read once per day and kept until the store changes, so that
// every keystroke of a search filters memory instead of re-reading storage.
// Each day is kept folded (FoldedDay); only the day whose items were last
// asked for is kept as its items. Gives the same days and items as reading
// the store on each keystroke.
class HistorySearchIndex
{
public:
    explicit HistorySearchIndex(ClipboardStore& store);

    // Forgets everything read; the next search reads the store again.
    void invalidate();
    // Follows a change of the store in the days already read: an added item
    // joins its day, removed ids leave theirs. Answers the days that lost
    // items; ids in no day read so far are left in `notFound`.
    void add(const QDateTime& day, const ClipboardItem& item);
    QList<QDateTime> remove(const QSet<QUuid>& ids, QSet<QUuid>& notFound);
    // Sensitivity and thumbnails are no part of a search: only the items
    // kept change.
    void applyToItems(const HistoryChange& change);
    // Whether the day's label or one of its items matches.
    bool dayMatches(const QDateTime& day, const QString& normalizedQuery);

    // The days of `days`, in their order, whose label matches the query or
    // that hold an item matching it. `normalizedQuery` must not be empty.
    QList<QDateTime> matchingDays(const QList<QDateTime>& days, const QString& normalizedQuery);
    // The items of `day` that match, newest first.
    QList<ClipboardItem> matchingItems(const QDateTime& day, const QString& normalizedQuery);

    // Reads at most `maxDays` days of `days` not read yet, so that the first
    // keystroke of a search finds them in memory; answers whether days remain.
    bool readAhead(const QList<QDateTime>& days, int maxDays);

private:
    bool dayMatches(const QDateTime& day, const QString& normalizedQuery,
                    const std::optional<QByteArray>& encodedQuery);
    const FoldedDay& foldedDay(const QDateTime& day);
    const QList<ClipboardItem>& itemsOf(const QDateTime& day);

    ClipboardStore& m_store;
    // Keyed by the day's start in milliseconds since 1970.
    QHash<qint64, FoldedDay> m_days;
    std::optional<qint64> m_itemsDay;
    // The items of m_itemsDay, newest first.
    QList<ClipboardItem> m_items;
};
