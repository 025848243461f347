// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Pictures beside the history: their own table and trigger, written with their
// item, read whole only when asked for.
class TestImageStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the database of another.
    void init();

    void historyObjectsStayAsPublished();
    void listsHoldThePictureWithoutItsBytes_data();
    void listsHoldThePictureWithoutItsBytes();
    void pictureGoesWithItsItem_data();
    void pictureGoesWithItsItem();
    void startRemovesPicturesWithoutItem();
    void itemAndPictureAreWrittenTogether();
    void replaceCarriesPictures();

private:
    // The engine and the raw connections both use this path, which lets a test inspect or alter
    // the very file the engine works on.
    QString databasePath() const { return m_dir->filePath(QStringLiteral("clipboard.db")); }
    std::unique_ptr<SQLiteClipboardStorageEngine> openEngine()
    {
        return std::make_unique<SQLiteClipboardStorageEngine>(databasePath(), std::nullopt,
                                                              m_clock);
    }

    // Replacing the directory in init() deletes the previous one with its files. Engines and
    // connections are locals of the tests, so they are closed by then.
    std::unique_ptr<QTemporaryDir> m_dir;
    FixedClock m_clock;
};

namespace {

// A fixed day keeps the results independent of the date on which the tests run.
const QDate today(2024, 6, 15);

ClipboardItem imageItem(const QByteArray& bytes, double createdAt)
{
    ClipboardItem item =
        ClipboardItem::create(QStringLiteral("Image 3840 \u00D7 2160 (PNG)"), createdAt);
    // The thumbnail has a zero byte in the middle. The literal keeps all 10 bytes, so storage that
    // treated it as a C string would cut it to 5 and fail the comparisons.
    item.image = ClipboardImage{QStringLiteral("image/png"), 3840, 2160, bytes,
                                QByteArrayLiteral("thumb\0nail"),
                                // SHA-256, which readers of the file may rely on.
                                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
    return item;
}

// Counts every picture row, including those whose item is gone. Comparing it with a joined count
// reveals leftovers.
qint64 pictureCount(SQLiteDatabase& database)
{
    return database.executeScalarInt64(QStringLiteral("SELECT COUNT(*) FROM clipboard_images"));
}

// Name and stored text of each of the history's own schema objects.
QStringList historyObjects(SQLiteDatabase& database)
{
    QStringList objects;
    // Leaves out the picture objects, the helper tables whose names continue after
    // "clipboard_items_fts_", and entries without SQL text, such as automatic indexes. Sorting by
    // name makes the result independent of the order of creation.
    for (const SQLiteRow& row : database.executeQuery(
             QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name NOT LIKE "
                            "'clipboard_images%' AND name NOT LIKE 'trg_clipboard_images%' "
                            "AND sql IS NOT NULL AND name NOT LIKE 'clipboard_items_fts_%' "
                            "ORDER BY name")))
        objects.append(*row.text(QStringLiteral("name")) + u'\n' +
                       *row.text(QStringLiteral("sql")));
    return objects;
}

} // namespace

void TestImageStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes Qt Test skip the test function, so no test runs without a
    // directory.
    QVERIFY(m_dir->isValid());
    // At 15:00, times a minute back still fall on the same day, while a full day back falls on the
    // day before.
    m_clock.set(localSeconds(today, QTime(15, 0)));
}

// Builds one database from the published script and one through the engine, then compares the
// stored SQL text. Even a change of spacing in a history object's definition counts as a
// difference.
void TestImageStorage::historyObjectsStayAsPublished()
{
    QFile script(QDir(QStringLiteral(WRENFOLD_STORAGE_FIXTURES))
                     .filePath(QStringLiteral("history-schema-as-published.sql")));
    QVERIFY(script.open(QIODevice::ReadOnly));
    SQLiteDatabase published(m_dir->filePath(QStringLiteral("published.db")));
    published.execute(QString::fromUtf8(script.readAll()));
    const QStringList expected = historyObjects(published);
    // Guards the comparison itself: if the script or the filter yielded too little, matching lists
    // would prove nothing.
    QCOMPARE(expected.size(), 6);

    const auto engine = openEngine();
    engine->insert(imageItem(QByteArrayLiteral("bytes"), m_clock.now()));
    // Both ways of writing run before the comparison, so neither may leave the history's objects
    // altered.
    engine->replaceAllItems({imageItem(QByteArrayLiteral("other"), m_clock.now())});
    SQLiteDatabase raw(databasePath());
    QCOMPARE(historyObjects(raw), expected);
    QCOMPARE(raw.executeScalarInt64(QStringLiteral(
                 "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('clipboard_images', "
                 "'trg_clipboard_images_ad')")),
             2);
}

void TestImageStorage::listsHoldThePictureWithoutItsBytes_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("recent") << "recent";
    QTest::newRow("from") << "from";
    QTest::newRow("day") << "day";
    QTest::newRow("all") << "all";
}

void TestImageStorage::listsHoldThePictureWithoutItsBytes()
{
    QFETCH(QString, list);

    const auto engine = openEngine();
    // The picture is 60 seconds old and the text 30, so the text is the newer item and comes first
    // in every list below.
    const ClipboardItem picture = imageItem(QByteArray(300'000, 'p'), m_clock.now() - 60);
    const ClipboardItem text = ClipboardItem::create(QStringLiteral("text"), m_clock.now() - 30);
    // The digest is made as the picture is written.
    ClipboardItem captured = picture;
    // Only the inserted copy loses its digest. The comparison with picture.image further down then
    // passes only if the engine computed the same SHA-256 itself.
    captured.image.digest.clear();
    engine->insert(captured);
    engine->insert(text);

    QList<ClipboardItem> listed;
    if (list == u"recent")
        listed = engine->loadRecentItems(10);
    else if (list == u"from")
        listed = engine->loadItemsFrom(m_clock.now(), {}, 10);
    else if (list == u"day")
        listed = engine->loadItems(QDateTime(today, QTime(12, 0)));
    else
        listed = engine->loadAllItems();

    // The list must equal the picture's shownPart(), which keeps the thumbnail but not the bytes,
    // as the next checks spell out.
    QCOMPARE(listed, QList<ClipboardItem>({text, picture.shownPart()}));
    QVERIFY(!listed.first().isImage());
    QCOMPARE(listed.last().image.thumbnail, picture.image.thumbnail);
    QVERIFY(listed.last().image.data.isEmpty());
    // The whole picture is read on its own, and by the export.
    QCOMPARE(engine->loadImage(picture.id), picture.image);
    // A text item has no picture, which is reported as an empty optional, not as an error.
    QCOMPARE(engine->loadImage(text.id), std::nullopt);
    QList<ClipboardItem> visited;
    engine->visitAllItems([&](const ClipboardItem& item) { visited.append(item); });
    QCOMPARE(visited, QList<ClipboardItem>({text, picture}));
}

void TestImageStorage::pictureGoesWithItsItem_data()
{
    QTest::addColumn<QString>("removal");
    QTest::newRow("delete") << "delete";
    QTest::newRow("purge") << "purge";
    QTest::newRow("clear today") << "clear today";
    QTest::newRow("clear all") << "clear all";
    QTest::newRow("text written over its id") << "text over";
    QTest::newRow("another program deletes the row") << "other program";
}

void TestImageStorage::pictureGoesWithItsItem()
{
    QFETCH(QString, removal);

    const auto engine = openEngine();
    // The three ages separate the removals: 40 days is past the 31-day purge, one day is neither
    // expired nor from today, and one minute is from today.
    const ClipboardItem old = imageItem(QByteArrayLiteral("old"), m_clock.now() - 40 * 86400.0);
    const ClipboardItem kept = imageItem(QByteArrayLiteral("kept"), m_clock.now() - 86400.0);
    ClipboardItem gone = imageItem(QByteArrayLiteral("gone"), m_clock.now() - 60);
    for (const ClipboardItem& item : {old, kept, gone})
        engine->insert(item);
    // Opened after the engine has created the tables. It reads the file directly, so the counts do
    // not depend on the engine's own queries.
    SQLiteDatabase raw(databasePath());

    if (removal == u"delete") {
        engine->deleteItems({gone.id, old.id});
    } else if (removal == u"purge") {
        engine->purgeExpiredItems(31);
    } else if (removal == u"clear today") {
        engine->clearItemsForToday();
    } else if (removal == u"clear all") {
        engine->deleteAllItems();
    } else if (removal == u"text over") {
        // Same id, but now without a picture: the item stays as text and only its picture row must
        // go.
        gone.image = {};
        engine->insert(gone);
    } else {
        // This bypasses the engine, so the picture can only be removed by the trigger stored in
        // the database.
        raw.execute(
            QStringLiteral("DELETE FROM clipboard_items WHERE id = '%1'").arg(gone.idText()));
    }

    const qint64 items =
        raw.executeScalarInt64(QStringLiteral("SELECT COUNT(*) FROM clipboard_items"));
    const qint64 pictures = raw.executeScalarInt64(QStringLiteral(
        "SELECT COUNT(*) FROM clipboard_images JOIN clipboard_items ON item_id = id"));
    // The joined count covers only pictures that still have an item. If it equals the full count,
    // nothing was left behind.
    QCOMPARE(pictureCount(raw), pictures);
    // Every item is a picture except after "text over", where 3 items remain with 2 pictures.
    QCOMPARE(pictures, removal == u"text over" ? items - 1 : items);
    QCOMPARE(engine->loadImage(kept.id).has_value(), removal != u"clear all");
}

void TestImageStorage::startRemovesPicturesWithoutItem()
{
    const ClipboardItem kept = imageItem(QByteArrayLiteral("kept"), m_clock.now());
    {
        // The inner block closes the engine and the raw connection, so that opening the engine
        // again below is a real new start.
        const auto engine = openEngine();
        engine->insert(kept);
        engine->insert(imageItem(QByteArrayLiteral("orphan"), m_clock.now()));
        // As an older copy of the file, edited without the trigger, leaves it.
        SQLiteDatabase raw(databasePath());
        // Without the trigger, the delete leaves 2 pictures for 1 item, which is the state the
        // next start has to repair.
        raw.execute(QStringLiteral("DROP TRIGGER trg_clipboard_images_ad"));
        raw.execute(
            QStringLiteral("DELETE FROM clipboard_items WHERE id <> '%1'").arg(kept.idText()));
        QCOMPARE(pictureCount(raw), 2);
    }

    const auto engine = openEngine();
    SQLiteDatabase raw(databasePath());
    QCOMPARE(pictureCount(raw), 1);
    // The cleanup must remove only the orphan and leave the other picture's bytes, thumbnail and
    // digest as they were.
    QCOMPARE(engine->loadImage(kept.id), kept.image);
}

void TestImageStorage::itemAndPictureAreWrittenTogether()
{
    const auto engine = openEngine();
    SQLiteDatabase raw(databasePath());
    // Makes every picture insert fail while item inserts still work, which stands in for a failure
    // halfway through the write.
    raw.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON clipboard_images "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    QVERIFY_THROWS_EXCEPTION(SQLiteDatabaseError,
                             engine->insert(imageItem(QByteArrayLiteral("bytes"), 1)));
    // The item must be gone too, whichever of the two is written first.
    QCOMPARE(engine->totalItemCount(), 0);
}

void TestImageStorage::replaceCarriesPictures()
{
    const auto engine = openEngine();
    engine->insert(imageItem(QByteArrayLiteral("before"), 1));
    const ClipboardItem picture = imageItem(QByteArrayLiteral("imported"), 30);
    const ClipboardItem text = ClipboardItem::create(QStringLiteral("text"), 20);
    // A repeated id keeps its first item, and that item's picture or none.
    ClipboardItem repeat = imageItem(QByteArrayLiteral("repeat"), 10);
    // The repeat now shares the id of the text before it. The first one wins, so the text must not
    // gain the repeat's picture.
    repeat.id = text.id;

    engine->replaceAllItems({picture, text, repeat});

    // Creation times 30 and 20 put the picture before the text. The item inserted before the
    // replacement is gone.
    QCOMPARE(engine->loadAllItems(), QList<ClipboardItem>({picture.shownPart(), text}));
    QCOMPARE(engine->loadImage(picture.id), picture.image);
    SQLiteDatabase raw(databasePath());
    // Only the imported picture is left: those of the earlier item and of the repeat must not be
    // stored.
    QCOMPARE(pictureCount(raw), 1);
    // The trigger is back: a later delete takes the picture with it.
    engine->deleteItems({picture.id});
    QCOMPARE(pictureCount(raw), 0);
}

QTEST_GUILESS_MAIN(TestImageStorage)
#include "tst_ImageStorage.moc"
