// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "storage/SQLiteRow.h"

#include <QList>
#include <optional>

class SQLiteDatabase;
class SQLiteParameters;

// How items become rows of clipboard_items and rows become items again.
namespace ClipboardItemRows {

// Binds, in this order: id (upper-case text), content, created_at (seconds
// since 1970), is_sensitive (1 or 0).
void bind(const ClipboardItem& item, SQLiteParameters& row);

// The row's item; nothing for a row without a UUID id or without text content.
std::optional<ClipboardItem> item(const SQLiteRow& row);
// Rows without a UUID id or without text content are dropped; the order is kept.
QList<ClipboardItem> items(const QList<SQLiteRow>& rows);

// Empties the table, then inserts the items in order, keeping the first of any
// repeated id. The caller holds the transaction that makes this all or nothing.
void replaceAll(SQLiteDatabase& database, const QList<ClipboardItem>& items);

} // namespace ClipboardItemRows
