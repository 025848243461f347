// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ClipboardItemRows.h"

#include "storage/ClipboardImageRows.h"
#include "storage/HistorySchema.h"
#include "storage/SQLiteDatabase.h"

#include <QSet>
#include <algorithm>

namespace {

// Turns items into rows of clipboard_items and back, and replaces the whole table in one go.
// Reading takes a row's own columns first and then lets ClipboardImageRows add the picture, if the
// row has one. Replacing nests two helpers that take the triggers away, so the bulk delete and
// insert run without work per row, and the triggers return as the helpers finish.
const QString idColumn = QStringLiteral("id");
const QString contentColumn = QStringLiteral("content");
const QString createdAtColumn = QStringLiteral("created_at");
const QString isSensitiveColumn = QStringLiteral("is_sensitive");
const QString isContentCutColumn = QStringLiteral("is_content_cut");

} // namespace

namespace ClipboardItemRows {

// The order must match the column list of the INSERT in replaceAll(), since the values are bound
// by position.
void bind(const ClipboardItem& item, SQLiteParameters& row)
{
    row.addText(item.idText());
    row.addText(item.content);
    row.addReal(item.createdAt);
    row.addInteger(item.isSensitive ? 1 : 0);
}

std::optional<ClipboardItem> item(const SQLiteRow& row)
{
    const std::optional<QString> idText = row.text(idColumn);
    const std::optional<QUuid> id = idText ? ClipboardItem::idFromText(*idText) : std::nullopt;
    std::optional<QString> content = row.text(contentColumn);
    if (!id || !content)
        return std::nullopt;
    const std::optional<qint64> isSensitive = row.integer(isSensitiveColumn);
    // The schema creates no such column; a query that shortens the content can supply it. Without
    // a value the content counts as whole.
    const std::optional<qint64> isContentCut = row.integer(isContentCutColumn);
    ClipboardItem item{*id, std::move(*content), row.doubleValue(createdAtColumn),
                       isSensitive.value_or(0) != 0, isContentCut.value_or(0) != 0};
    ClipboardImageRows::readInto(row, item);
    return item;
}

QList<ClipboardItem> items(const QList<SQLiteRow>& rows)
{
    QList<ClipboardItem> result;
    result.reserve(rows.size());
    for (const SQLiteRow& row : rows) {
        // A row that cannot become an item is skipped, so the result can be shorter than `rows`
        // and positions in the two need not match.
        if (std::optional<ClipboardItem> rowItem = item(row))
            result.append(std::move(*rowItem));
    }
    return result;
}

void replaceAll(SQLiteDatabase& database, const QList<ClipboardItem>& items)
{
    // The steps run inside out: the picture trigger comes back first, then the full-text index is
    // rebuilt from the new rows, then its own triggers return.
    HistorySchema::withIndexRebuiltAfter(database, [&] {
        ClipboardImageRows::withTriggerDroppedDuring(database, [&] {
            database.execute(QStringLiteral("DELETE FROM clipboard_items"));
            // The UNIQUE id makes OR IGNORE skip a repeat: of the ids A, B, A the first A and B
            // are stored.
            database.executeUpdates(
                QStringLiteral("INSERT OR IGNORE INTO clipboard_items (id, content, created_at, "
                               "is_sensitive)\nVALUES (?, ?, ?, ?)"),
                items.size(),
                [&](qsizetype index, SQLiteParameters& row) { bind(items.at(index), row); });
            // Returns from the inner function alone, so the triggers and the index are still
            // restored.
            if (std::none_of(items.begin(), items.end(),
                             [](const ClipboardItem& item) { return item.isImage(); }))
                return;
            // The picture goes with the item that was kept of a repeated id.
            QSet<QUuid> written;
            for (const ClipboardItem& item : items) {
                if (written.contains(item.id))
                    continue;
                // Noted for text items too. If the first A is text and a later A is an image, the
                // stored row is the text one and must not gain the later picture.
                written.insert(item.id);
                ClipboardImageRows::insert(database, item);
            }
        });
    });
}

} // namespace ClipboardItemRows
