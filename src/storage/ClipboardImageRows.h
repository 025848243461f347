// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class SQLiteDatabase;
class SQLiteRow;

// The pictures of image items, in a table of their own beside clipboard_items
// and keyed by the item's id, so that the history's own tables keep the layout
// every other reader of the file knows. A trigger of its own deletes a picture
// with its item, also when a program that knows nothing of pictures deletes it.
namespace ClipboardImageRows {

// Creates the table and its trigger when missing, and deletes pictures whose
// item is gone (left by a copy of the file edited without the trigger). The
// caller holds the transaction.
void create(SQLiteDatabase& database);

// What item queries add to see the picture of each item without its bytes:
// the columns, starting with a comma, and the join that follows
// "FROM clipboard_items".
QString listedColumns();
QString join();
// The same columns with the picture's bytes as well.
QString wholeColumns();

// The picture the row's image columns hold, into `item`; nothing changes for
// a row of a text item.
void readInto(const SQLiteRow& row, ClipboardItem& item);

// Writes the picture of an image item, replacing one of the same id, with its
// digest made from its bytes when it has none; the item's row must be written
// first, since writing it again deletes its picture.
void insert(SQLiteDatabase& database, const ClipboardItem& item);
// Writes the thumbnail of the item's picture, made after the picture was
// written; false when the item has no picture (deleted meanwhile).
bool setThumbnail(SQLiteDatabase& database, const QUuid& id, const QByteArray& thumbnail);
// The items whose picture has no thumbnail.
QList<QUuid> withoutThumbnail(SQLiteDatabase& database);
// The whole picture of the item; nothing for a text item or no item.
std::optional<ClipboardImage> load(SQLiteDatabase& database, const QUuid& id);

// Runs `fill` with the trigger out of the way and every picture deleted, so
// that emptying the items is one step instead of a lookup per row, then puts
// the trigger back with its original text.
void withTriggerDroppedDuring(SQLiteDatabase& database, const std::function<void()>& fill);

} // namespace ClipboardImageRows
