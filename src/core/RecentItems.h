// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "core/HistoryChange.h"

#include <QList>

class ClipboardStorageEngine;

// The newest items of the history, at most `limit`, newest first, as lists
// show them (ClipboardItem::shownPart()), kept up to date by each change
// without reading again what is already held: a change only makes it read the
// items that moved up into the list. Lives on the user-interface thread.
class RecentItems
{
public:
    RecentItems(ClipboardStorageEngine& engine, int limit);

    const QList<ClipboardItem>& items() const { return m_items; }

    // Reads the list again; empty when that fails.
    void reload();
    // Follows `change`, or reloads when it cannot be followed.
    void apply(const HistoryChange& change);

private:
    void add(const ClipboardItem& item);
    // Reads the items that follow the held ones, up to the limit.
    void fillUp();

    ClipboardStorageEngine& m_engine;
    int m_limit;
    QList<ClipboardItem> m_items;
    // Every stored item is held: nothing older is left to move up.
    bool m_holdsAll = false;
};
