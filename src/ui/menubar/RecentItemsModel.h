// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <functional>

// The popover's list: the newest items as read from the store, narrowed by
// the search text (the shared search rule, so a sensitive item matches on its
// hidden content). It searches only what it was given: never beyond the
// newest `recentLimit` items.
class RecentItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int recentLimit = 100;

    enum Role
    {
        ItemRole = Qt::UserRole + 1,
    };

    // Whether the item matches a normalized query (SearchRule).
    using Matcher = std::function<bool(const ClipboardItem& item, const QString& normalizedQuery)>;

    explicit RecentItemsModel(QObject* parent = nullptr);

    // Searches with `matches` instead of the rule over the items' content, for
    // items that hold only the start of their text.
    void setMatcher(Matcher matches);

    // Newest first, as the store's recentItems() gives them.
    void setRecentItems(QList<ClipboardItem> items);
    // The text as typed; highlighting uses it untrimmed.
    void setSearchText(const QString& searchText);
    const QString& searchText() const { return m_searchText; }

    const QList<ClipboardItem>& filteredItems() const { return m_filtered; }
    const ClipboardItem& itemAt(int row) const { return m_filtered.at(row); }
    qsizetype recentCount() const { return m_recent.size(); }

    // "Searching N matches" while any search text is typed (blanks too),
    // otherwise "N recent items".
    QString countLine() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void refilter();

    QList<ClipboardItem> m_recent;
    QList<ClipboardItem> m_filtered;
    QString m_searchText;
    Matcher m_matches;
};
