// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// What a search needs of one day's items, in a fraction of their memory: each
// item's text in the folded form the search rule looks in (SearchRule::folded),
// encoded as UTF-8 one after the other in one buffer, and its id. A lone
// surrogate is kept as its own three bytes, so that no two texts encode alike.
// It tells whether the day matches, not which of its items do: the texts keep
// the order they came in, and nothing else of the items is kept.
class FoldedDay
{
public:
    explicit FoldedDay(const QList<ClipboardItem>& items);

    // The query as the texts are encoded; nothing when the query holds a lone
    // surrogate, which the encoded texts cannot tell from one half of a pair.
    static std::optional<QByteArray> encodedQuery(const QString& normalizedQuery);

    void add(const ClipboardItem& item);
    // Removes the items whose ids `ids` holds and takes those ids out of it;
    // answers whether one was removed.
    bool remove(QSet<QUuid>& ids);

    // Whether the folded text of one item holds `encodedQuery` (not empty).
    // Of a cut item only the start is kept (ClipboardItem::isContentCut).
    bool anyHolds(QByteArrayView encodedQuery) const;
    // The cut items: for them a text without the query says nothing of the rest.
    const QList<QUuid>& cutItemIds() const { return m_cutItemIds; }

private:
    QByteArray m_texts;
    // Item i's text ends at m_ends[i] and starts where item i - 1's ends.
    QList<qsizetype> m_ends;
    QList<QUuid> m_ids;
    QList<QUuid> m_cutItemIds;
};
