// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ClipboardImageRows.h"

#include "core/ImageDigest.h"
#include "storage/SQLiteDatabase.h"

namespace {

// The bytes come last: SQLite stores a row's values in column order, so a list
// that reads the thumbnail stops before the picture's overflow pages.
const QString tableStatement = QStringLiteral("CREATE TABLE IF NOT EXISTS clipboard_images (\n"
                                              "    item_id TEXT PRIMARY KEY NOT NULL,\n"
                                              "    mime_type TEXT NOT NULL,\n"
                                              "    width INTEGER NOT NULL,\n"
                                              "    height INTEGER NOT NULL,\n"
                                              "    thumbnail BLOB NOT NULL,\n"
                                              "    digest BLOB NOT NULL,\n"
                                              "    data BLOB NOT NULL\n"
                                              ")");

// The name stands here and again inside the statement below; both must agree, or
// withTriggerDroppedDuring() would drop nothing and the trigger would go on running for each
// deleted item.
const QString triggerName = QStringLiteral("trg_clipboard_images_ad");
const QString triggerStatement =
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_clipboard_images_ad AFTER DELETE ON "
                   "clipboard_items BEGIN\n"
                   "    DELETE FROM clipboard_images WHERE item_id = old.id;\n"
                   "END");

// These are the aliases that listedColumns(), wholeColumns() and load() give the columns, not the
// names in the table. A renamed alias must change in all of these places, since readInto() finds
// the values by it.
const QString mimeTypeColumn = QStringLiteral("image_mime_type");
const QString widthColumn = QStringLiteral("image_width");
const QString heightColumn = QStringLiteral("image_height");
const QString dataColumn = QStringLiteral("image_data");
const QString thumbnailColumn = QStringLiteral("image_thumbnail");
const QString digestColumn = QStringLiteral("image_digest");

} // namespace

namespace ClipboardImageRows {

// Leaves out the data column, so a list of items can show thumbnails without loading the full
// pictures.
QString listedColumns()
{
    return QStringLiteral(
        ",\nclipboard_images.mime_type AS image_mime_type, clipboard_images.width AS image_width, "
        "clipboard_images.height AS image_height, clipboard_images.thumbnail AS image_thumbnail, "
        "clipboard_images.digest AS image_digest\n");
}

QString wholeColumns()
{
    return listedColumns() + QStringLiteral(", clipboard_images.data AS image_data\n");
}

// A left join keeps the text items: they have no row in clipboard_images, so their image columns
// are NULL and readInto() leaves them as they are.
QString join()
{
    return QStringLiteral(
        "LEFT JOIN clipboard_images ON clipboard_images.item_id = clipboard_items.id\n");
}

// clipboard_items must exist by now, because SQLite refuses a trigger on a missing table;
// HistorySchema::create() therefore calls this after its own statements.
void create(SQLiteDatabase& database)
{
    database.execute(tableStatement);
    database.execute(triggerStatement);
    // Looked for first: the delete would take the write lock, and a second
    // connection opened while another program writes must not wait for it.
    const bool hasOrphans =
        database.executeScalarInt64(QStringLiteral(
            "SELECT EXISTS (SELECT 1 FROM clipboard_images AS image WHERE NOT EXISTS "
            "(SELECT 1 FROM clipboard_items AS item WHERE item.id = image.item_id))")) != 0;
    if (hasOrphans)
        database.execute(QStringLiteral("DELETE FROM clipboard_images WHERE item_id NOT IN "
                                        "(SELECT id FROM clipboard_items)"));
}

void readInto(const SQLiteRow& row, ClipboardItem& item)
{
    std::optional<QString> mimeType = row.text(mimeTypeColumn);
    // The MIME type decides whether there is a picture at all. It is NULL for a text item under
    // the left join, and an empty one counts the same.
    if (!mimeType || mimeType->isEmpty())
        return;
    item.image.mimeType = std::move(*mimeType);
    item.image.width = int(row.integer(widthColumn).value_or(0));
    item.image.height = int(row.integer(heightColumn).value_or(0));
    // A row that yields no bytes, as in a query built from listedColumns(), leaves the data empty
    // while the other fields are still filled.
    item.image.data = row.blob(dataColumn).value_or(QByteArray());
    item.image.thumbnail = row.blob(thumbnailColumn).value_or(QByteArray());
    item.image.digest = row.blob(digestColumn).value_or(QByteArray());
}

void insert(SQLiteDatabase& database, const ClipboardItem& item)
{
    if (!item.isImage())
        return;
    database.executeUpdates(
        QStringLiteral("INSERT OR REPLACE INTO clipboard_images (item_id, mime_type, width, "
                       "height, data, thumbnail, digest)\nVALUES (?, ?, ?, ?, ?, ?, ?)"),
        1, [&](qsizetype, SQLiteParameters& row) {
            // The values follow the column list of the INSERT above, where data comes before
            // thumbnail and digest, and not the order of the table, where data is last. SQLite
            // would accept two swapped blobs without an error.
            const ClipboardImage& image = item.image;
            // The same text form of the id that ClipboardItemRows::bind() writes. The join and the
            // delete trigger compare the two as text, so they must match exactly.
            row.addText(item.idText());
            row.addText(image.mimeType);
            row.addInteger(image.width);
            row.addInteger(image.height);
            row.addBlob(image.data);
            row.addBlob(image.thumbnail);
            // Made here, where large pictures are written off the
            // user-interface thread, unless the picture came with it.
            row.addBlob(image.digest.isEmpty() ? ImageDigest::of(image.data) : image.digest);
        });
}

// Updates and never inserts, so a thumbnail that arrives after its item was deleted cannot bring
// back a row without an item.
bool setThumbnail(SQLiteDatabase& database, const QUuid& id, const QByteArray& thumbnail)
{
    database.executeUpdate(
        QStringLiteral("UPDATE clipboard_images SET thumbnail = ? WHERE item_id = ?"),
        {SQLiteValue::blob(thumbnail), SQLiteValue::text(ClipboardItem::idText(id))});
    // SQLite counts the rows the UPDATE matched, even when the new value equals the old one, so
    // writing the same thumbnail twice still gives true.
    return database.changes() > 0;
}

// The column is NOT NULL, so a missing thumbnail is stored as an empty blob and found by its
// length of 0.
QList<QUuid> withoutThumbnail(SQLiteDatabase& database)
{
    QList<QUuid> ids;
    for (const SQLiteRow& row : database.executeQuery(
             QStringLiteral("SELECT item_id FROM clipboard_images WHERE length(thumbnail) = 0"))) {
        ids.append(QUuid(row.text(QStringLiteral("item_id")).value_or(QString())));
    }
    return ids;
}

// Gives the columns the same aliases as the item queries so that readInto() can serve both, then
// returns just the image part of a temporary item.
std::optional<ClipboardImage> load(SQLiteDatabase& database, const QUuid& id)
{
    const QList<SQLiteRow> rows = database.executeQuery(
        QStringLiteral("SELECT mime_type AS image_mime_type, width AS image_width, "
                       "height AS image_height, data AS image_data, "
                       "thumbnail AS image_thumbnail, digest AS image_digest\n"
                       "FROM clipboard_images WHERE item_id = ?"),
        {SQLiteValue::text(ClipboardItem::idText(id))});
    if (rows.isEmpty())
        return std::nullopt;
    ClipboardItem item;
    readInto(rows.first(), item);
    // A row can exist and still hold no picture for us: readInto() takes nothing from one with an
    // empty MIME type.
    if (!item.isImage())
        return std::nullopt;
    return item.image;
}

// If `fill` throws, the trigger is not put back here. The caller must hold a transaction and roll
// it back, which in SQLite restores the dropped trigger and the deleted pictures together.
void withTriggerDroppedDuring(SQLiteDatabase& database, const std::function<void()>& fill)
{
    database.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName);
    // With the trigger gone nothing else would remove the old pictures, so they go here, before
    // `fill` writes new ones.
    database.execute(QStringLiteral("DELETE FROM clipboard_images"));
    fill();
    database.execute(triggerStatement);
}

} // namespace ClipboardImageRows
