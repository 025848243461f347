// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Exercises the SQLite clipboard storage on real database files: creating and upgrading the
// schema, storing and listing items, splitting them into local days, removing and replacing them,
// and failing cleanly. Each test starts with an empty temporary folder and a clock set to a fixed
// local time, and works through an engine on that folder's database. Many tests open a second
// connection, usually called raw, to the same file, to inspect the tables and the full-text index
// directly or to plant rows and triggers. Tests of older databases must build the file before the
// engine opens it. The day tests depend on the time zone in TZ.
class TestSQLiteClipboardStorageEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void newDatabaseIsEmpty();
    void createsSchema();
    void reopeningChangesNothing();
    void upgradesDatabaseWithoutFullTextIndex();
    void fillsFullTextIndexOfOlderTable();
    void olderTableGainsSensitiveColumn();
    void openFailures_data();
    void openFailures();
    void filesAreForTheOwnerOnly();

    void storesItemsExactly();
    void insertReplacesItemWithSameId();
    void recentItemsAreNewestFirstAndLimited();
    void recentItemsHoldTheStartOfLongTexts_data();
    void recentItemsHoldTheStartOfLongTexts();
    void rowsBecomeItems_data();
    void rowsBecomeItems();
    void rowWithoutUuidIsCountedButNotListed();

    void daysSplitAtLocalMidnight_data();
    void daysSplitAtLocalMidnight();
    void dayHoldsExactlyItsItems_data();
    void dayHoldsExactlyItsItems();
    void clearTodayKeepsOtherDays_data();
    void clearTodayKeepsOtherDays();
    void purgeCutsAtSameTimeOfDay_data();
    void purgeCutsAtSameTimeOfDay();

    void deletesListedItems();
    void marksListedItemsSensitive();
    void replaceKeepsFirstOfRepeatedId();
    void replaceLeavesSchemaAndFullTextIndexSound();
    void failedReplaceKeepsPreviousRows();
    void storageSizeCountsExistingFiles();
    void damagedFileFailsTheWholeReadingOfItems();
    void logShrinksAfterALongText();

private:
    QString databasePath() const { return m_dir->filePath(QStringLiteral("clipboard.db")); }
    // Passing no legacy path keeps the JSON import out of these tests. Each call opens a further
    // connection to the same file, so a test can close one engine and look at what the next one
    // finds.
    std::unique_ptr<SQLiteClipboardStorageEngine> openEngine()
    {
        return std::make_unique<SQLiteClipboardStorageEngine>(databasePath(), std::nullopt,
                                                              m_clock);
    }
    static void addDayRows();
    void loadFixture(const QString& name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Tests move this clock after the engine has been opened and expect it to follow, so the
    // engine has to ask for the time when it clears or purges, not once at opening.
    FixedClock m_clock;
};

namespace {

QStringList contents(const QList<ClipboardItem>& items)
{
    QStringList result;
    for (const ClipboardItem& item : items)
        result.append(item.content);
    return result;
}

ClipboardItem itemAt(const QString& content, double createdAt)
{
    return ClipboardItem::create(content, createdAt);
}

// Date and time are local, so the stored seconds depend on the zone the test runs in.
ClipboardItem itemAt(const QString& content, QDate date, QTime time)
{
    return ClipboardItem::create(content, localSeconds(date, time));
}

// loadItems() and itemCount() take a moment and answer for the local day around it. Noon is well
// away from both midnights, also on days when the clocks change.
QDateTime noon(QDate date)
{
    return QDateTime(date, QTime(12, 0));
}

// Fails the test when the full-text index no longer matches the table.
// What visitAllItems() hands over, in its order.
QList<ClipboardItem> visitedItems(SQLiteClipboardStorageEngine& engine)
{
    QList<ClipboardItem> items;
    engine.visitAllItems([&](const ClipboardItem& item) { items.append(item); });
    return items;
}

// Inserting this word into the column named like the table is a full-text command of SQLite and
// adds no row. The statement fails when the index is found inconsistent; execute() then throws,
// which fails the calling test.
void checkFullTextIndex(SQLiteDatabase& database)
{
    database.execute(QStringLiteral(
        "INSERT INTO clipboard_items_fts(clipboard_items_fts) VALUES ('integrity-check')"));
}

// MATCH is answered from the index, not from clipboard_items, so a count that differs from the
// rows shows entries that were left behind or never made. The word is compared with whole words.
qint64 fullTextMatches(SQLiteDatabase& database, const QString& word)
{
    return database.executeScalarInt64(
        QStringLiteral(
            "SELECT COUNT(*) FROM clipboard_items_fts WHERE clipboard_items_fts MATCH ?"),
        {SQLiteValue::text(word)});
}

// Includes the SQL text, so an object that was dropped and made again with another definition
// shows up as a difference. Indexes that SQLite creates itself for UNIQUE have no SQL, hence the
// fallback to an empty string.
QStringList schemaSnapshot(SQLiteDatabase& database)
{
    QStringList snapshot;
    for (const SQLiteRow& row : database.executeQuery(
             QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        snapshot.append(row.text(QStringLiteral("type")).value_or(QString()) + u' ' +
                        row.text(QStringLiteral("name")).value_or(QString()) + u' ' +
                        row.text(QStringLiteral("sql")).value_or(QString()));
    return snapshot;
}

// The mask drops the file type and keeps the permission bits. A missing file gives -1, which
// matches no mode, so a comparison with 0600 also proves that the file exists.
int fileMode(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

void TestSQLiteClipboardStorageEngine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_clock.set(localSeconds(QDate(2024, 6, 15), QTime(15, 0)));
}

void TestSQLiteClipboardStorageEngine::newDatabaseIsEmpty()
{
    const auto engine = openEngine();

    QVERIFY(engine->loadDayBuckets().isEmpty());
    QCOMPARE(engine->totalItemCount(), 0);
    QVERIFY(engine->loadRecentItems(200).isEmpty());
    QVERIFY(engine->loadAllItems().isEmpty());
    QCOMPARE(engine->itemCount(QDateTime::currentDateTime()), 0);
}

void TestSQLiteClipboardStorageEngine::createsSchema()
{
    const auto engine = openEngine();
    SQLiteDatabase raw(databasePath());

    // Each entry is the type and the name with one space between, which the loop splits into the
    // two bound values.
    const QStringList expected{
        "index idx_clipboard_items_created_at",
        "table clipboard_items",
        "table clipboard_items_fts",
        "trigger trg_clipboard_ad",
        "trigger trg_clipboard_ai",
        "trigger trg_clipboard_au",
    };
    for (const QString& object : expected) {
        const QStringList parts = object.split(u' ');
        QVERIFY2(
            raw.executeScalarInt64(
                QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ?"),
                {SQLiteValue::text(parts[0]), SQLiteValue::text(parts[1])}) == 1,
            qPrintable(object));
    }

    // Sorting by cid gives the columns in their declared order, which the INSERT statements
    // without a column list in these tests rely on. "notnull" is quoted because it is also an
    // SQLite keyword. In the result 1 means that NULL is refused and "-" that there is no default.
    QStringList columns;
    for (const SQLiteRow& row :
         raw.executeQuery(QStringLiteral("SELECT name, type, \"notnull\", dflt_value "
                                         "FROM pragma_table_info('clipboard_items') ORDER BY cid")))
        columns.append(
            QStringLiteral("%1 %2 %3 %4")
                .arg(*row.text(QStringLiteral("name")), *row.text(QStringLiteral("type")))
                .arg(*row.integer(QStringLiteral("notnull")))
                .arg(row.text(QStringLiteral("dflt_value")).value_or("-")));
    QCOMPARE(columns, QStringList({"id TEXT 1 -", "content TEXT 1 -", "created_at REAL 1 -",
                                   "is_sensitive INTEGER 1 0"}));

    // The id is unique: a second row with the same id is refused outright.
    raw.execute(QStringLiteral("INSERT INTO clipboard_items VALUES ('A', 'x', 1, 0)"));
    QVERIFY_THROWS_EXCEPTION(
        SQLiteDatabaseError,
        raw.execute(QStringLiteral("INSERT INTO clipboard_items VALUES ('A', 'y', 2, 0)")));
}

void TestSQLiteClipboardStorageEngine::reopeningChangesNothing()
{
    const ClipboardItem item = itemAt(QStringLiteral("kept"), 1000.5);
    QStringList before;
    {
        // The block closes both connections before the engine is opened again, so the second
        // opening works from what is on the disk.
        const auto engine = openEngine();
        engine->insert(item);
        SQLiteDatabase raw(databasePath());
        before = schemaSnapshot(raw);
    }

    const auto engine = openEngine();
    SQLiteDatabase raw(databasePath());

    QCOMPARE(schemaSnapshot(raw), before);
    QCOMPARE(engine->loadAllItems(), QList<ClipboardItem>{item});
}

void TestSQLiteClipboardStorageEngine::upgradesDatabaseWithoutFullTextIndex()
{
    {
        // Builds a table by hand with neither full-text index nor triggers. Opening the engine
        // must keep its row and add what is missing.
        SQLiteDatabase older(databasePath());
        older.execute(QStringLiteral(
            "CREATE TABLE clipboard_items (id TEXT UNIQUE NOT NULL, content TEXT NOT NULL, "
            "created_at REAL NOT NULL, is_sensitive INTEGER NOT NULL DEFAULT 0);"
            "INSERT INTO clipboard_items VALUES ('5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', "
            "'older row', 10, 1)"));
    }

    const auto engine = openEngine();
    engine->insert(itemAt(QStringLiteral("newer row"), 20));
    SQLiteDatabase raw(databasePath());

    QCOMPARE(contents(engine->loadAllItems()), QStringList({"newer row", "older row"}));
    // The word is found only if the triggers were added to the existing table as well, as this row
    // came in after the upgrade.
    QCOMPARE(fullTextMatches(raw, QStringLiteral("newer")), 1);
}

// Runs an SQL script from the fixtures folder, whose path comes from a macro, on the test's own
// database. Call it before openEngine(): the script builds the older file that the engine is to
// find. Its connection closes on return.
void TestSQLiteClipboardStorageEngine::loadFixture(const QString& name) const
{
    QFile script(QDir(QStringLiteral(WRENFOLD_STORAGE_FIXTURES)).filePath(name));
    QVERIFY2(script.open(QIODevice::ReadOnly), qPrintable(script.fileName()));
    SQLiteDatabase fixture(databasePath());
    fixture.execute(QString::fromUtf8(script.readAll()));
}

void TestSQLiteClipboardStorageEngine::fillsFullTextIndexOfOlderTable()
{
    loadFixture(QStringLiteral("history-before-full-text-index.sql"));

    const auto engine = openEngine();
    SQLiteDatabase raw(databasePath());
    // No row has been written through the engine yet, so what the index holds here was filled in
    // while opening.
    checkFullTextIndex(raw);
    QCOMPARE(fullTextMatches(raw, QStringLiteral("expired")), 2);

    // Thirty days back from the clock is the middle of May 2024, which leaves one of the fixture's
    // rows. Purging and deleting must take the words out of the index as well.
    engine->purgeExpiredItems(30);
    QCOMPARE(contents(engine->loadAllItems()), QStringList({"recent words"}));
    engine->deleteItems({QUuid(QStringLiteral("0E7D1C55-4B9A-4D43-9E10-6A3F5B2C8D03"))});
    QCOMPARE(engine->totalItemCount(), 0);
    checkFullTextIndex(raw);
    QCOMPARE(fullTextMatches(raw, QStringLiteral("recent")), 0);
}

void TestSQLiteClipboardStorageEngine::olderTableGainsSensitiveColumn()
{
    loadFixture(QStringLiteral("history-without-is-sensitive.sql"));

    const auto engine = openEngine();
    // This is 15 June 2024, 16:46:40 UTC, later than both rows of the fixture, so it is listed
    // first.
    const ClipboardItem added = itemAt(QStringLiteral("captured after the upgrade"), 1718470000);
    engine->insert(added);
    const QUuid older(QStringLiteral("0E7D1C55-4B9A-4D43-9E10-6A3F5B2C8D11"));
    engine->updateSensitivity({older}, true);

    const QList<ClipboardItem> items = engine->loadAllItems();
    QCOMPARE(contents(items),
             QStringList({"captured after the upgrade", "second older row", "first older row"}));
    QCOMPARE(items.at(0), added);
    // An older row that nobody marked reads as not sensitive, while the one updated above holds
    // its new value: the added column has a usable default and can be written.
    QCOMPARE(items.at(1).isSensitive, false);
    QCOMPARE(items.at(2).isSensitive, true);
    SQLiteDatabase raw(databasePath());
    checkFullTextIndex(raw);
}

void TestSQLiteClipboardStorageEngine::openFailures_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("existingContent");
    QTest::addColumn<QString>("descriptionStart");

    // SQLite creates a missing file but not a missing folder, so opening itself fails. The empty
    // second column means that no file is prepared.
    QTest::newRow("missing folder") << "missing/clipboard.db" << QByteArray()
                                    << "[SQLite] Failed to open database at '<path>': ";
    // SQLite reads the header only when a statement needs it. Opening therefore succeeds on these
    // bytes and the first statement, setting the journal mode, reports the error.
    QTest::newRow("file that is not a database")
        << "clipboard.db" << QByteArray(8192, '\x5a')
        << "[SQLite] Execution failed 'PRAGMA journal_mode = WAL': file is not a database";
}

void TestSQLiteClipboardStorageEngine::openFailures()
{
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, existingContent);
    QFETCH(QString, descriptionStart);

    const QString path = m_dir->filePath(relativePath);
    if (!existingContent.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(existingContent);
    }

    try {
        SQLiteClipboardStorageEngine engine(path, std::nullopt, m_clock);
        QFAIL("opened");
    } catch (const SQLiteDatabaseError& error) {
        // Only the start is compared, since what follows may be SQLite's own wording. The
        // placeholder becomes the real path, known only once the folder exists.
        QVERIFY2(error.description().startsWith(descriptionStart.replace("<path>", path)),
                 qPrintable(error.description()));
    }
    // A refused file must be left byte for byte as it was, not overwritten with a new database.
    if (!existingContent.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), existingContent);
    }
}

void TestSQLiteClipboardStorageEngine::filesAreForTheOwnerOnly()
{
    // Under this mask new files are normally readable by group and others, so a mode of 0600 can
    // only come from the engine. The mask belongs to the whole process; the guard puts it back
    // even when a check returns early.
    const mode_t previousMask = ::umask(022);
    const auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });

    const QString loosePath = m_dir->filePath(QStringLiteral("loose.db"));
    {
        SQLiteDatabase older(loosePath);
        older.execute(QStringLiteral("CREATE TABLE other (v)"));
    }
    // The second database exists beforehand with mode 0644, so the engine has to tighten a file it
    // did not create.
    QVERIFY(QFile::setPermissions(loosePath, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadOther));

    for (const QString& path : {databasePath(), loosePath}) {
        SQLiteClipboardStorageEngine engine(path, std::nullopt, m_clock);
        // Writing makes sure that the log and its shared-memory file exist. They are checked while
        // the engine is open, because SQLite normally removes them when the last connection
        // closes.
        engine.insert(itemAt(QStringLiteral("secret"), 1.0));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY2(fileMode(path + suffix) == 0600, qPrintable(path + suffix));
    }
}

void TestSQLiteClipboardStorageEngine::storesItemsExactly()
{
    const auto engine = openEngine();
    // Listed newest first, so the result can be compared directly. The cases are a NUL inside the
    // text, which would end it if read as a C string, microseconds in the time, characters outside
    // ASCII and a negative time.
    const QList<ClipboardItem> items{
        ClipboardItem{QUuid::createUuid(), QStringLiteral("nul \u0000 inside"), 1709647629.123456,
                      true},
        itemAt(QStringLiteral("日本語\nsecond line 🏳️‍🌈"), 1709647628.5),
        itemAt(QStringLiteral("before 1970"), -12.75),
    };
    for (const ClipboardItem& item : items)
        engine->insert(item);

    QCOMPARE(engine->loadAllItems(), items);
}

void TestSQLiteClipboardStorageEngine::insertReplacesItemWithSameId()
{
    const auto engine = openEngine();
    const ClipboardItem original = itemAt(QStringLiteral("original words"), 10);
    ClipboardItem changed{original.id, QStringLiteral("changed words"), 20, true};

    engine->insert(original);
    engine->insert(changed);

    QCOMPARE(engine->loadAllItems(), QList<ClipboardItem>{changed});
    SQLiteDatabase raw(databasePath());
    // Replacing a row has to remove its old words too. SQLite fires delete triggers for rows
    // displaced by INSERT OR REPLACE only when recursive_triggers is on, so this does not happen
    // by itself.
    QCOMPARE(fullTextMatches(raw, QStringLiteral("original")), 0);
    QCOMPARE(fullTextMatches(raw, QStringLiteral("changed")), 1);
    checkFullTextIndex(raw);
}

void TestSQLiteClipboardStorageEngine::recentItemsAreNewestFirstAndLimited()
{
    const auto engine = openEngine();
    // Inserted out of order, so the expected order can only come from the times and not from the
    // sequence of insertion.
    for (const int second : {3, 1, 5, 2, 4})
        engine->insert(itemAt(QString::number(second), second));

    QCOMPARE(contents(engine->loadRecentItems(3)), QStringList({"5", "4", "3"}));
    QCOMPARE(contents(engine->loadRecentItems(200)), QStringList({"5", "4", "3", "2", "1"}));
}

void TestSQLiteClipboardStorageEngine::recentItemsHoldTheStartOfLongTexts_data()
{
    // This limit counts characters, whereas QString counts UTF-16 units. For the letter a both are
    // the same; the emoji below takes two units, so limit + 1 of them are 2 * (limit + 1) units
    // and are cut to limit emoji.
    const qsizetype limit = ClipboardItem::shownContentLength;
    const QString pair = QStringLiteral("\U0001F600");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("isCut");

    // A text of exactly the limit is shown whole and is not marked as cut; one more character
    // changes both.
    QTest::newRow("at the limit") << QString(limit, u'a') << QString(limit, u'a') << false;
    QTest::newRow("one over") << QString(limit, u'a') + u'b' << QString(limit, u'a') << true;
    // The limit counts characters: a surrogate pair is one and is never split.
    QTest::newRow("pairs") << pair.repeated(limit + 1) << pair.repeated(limit) << true;
    // SQLite's length() stops at the first NUL and would report exactly the limit for this text.
    // The characters behind the NUL must still count as cut.
    QTest::newRow("NUL past the limit")
        << QString(limit, u'a') + QChar(0) + u'z' << QString(limit, u'a') << true;
}

void TestSQLiteClipboardStorageEngine::recentItemsHoldTheStartOfLongTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, isCut);

    const auto engine = openEngine();
    const ClipboardItem item = itemAt(text, 1);
    engine->insert(item);

    // value(0) gives a default item for an empty list, so a missing row fails the comparison
    // instead of reading out of range.
    const ClipboardItem listed = engine->loadRecentItems(200).value(0);
    QCOMPARE(listed.content, shown);
    QCOMPARE(listed.isContentCut, isCut);
    QCOMPARE(listed, item.shownPart());
    // The listing calls must agree on the shortened item. The full text comes from loadContent()
    // alone, which answers nullopt for an unknown id instead of an empty text.
    QCOMPARE(engine->loadItemsFrom(1, {}, 1), QList<ClipboardItem>{item.shownPart()});
    QCOMPARE(engine->loadItems(QDateTime::fromSecsSinceEpoch(1)),
             QList<ClipboardItem>{item.shownPart()});
    QCOMPARE(engine->loadContent(item.id), std::optional<QString>(text));
    QCOMPARE(engine->loadContent(QUuid::createUuid()), std::nullopt);
}

void TestSQLiteClipboardStorageEngine::rowsBecomeItems_data()
{
    // Holds the SQL value list of a row, which lets a case choose storage types that an ordinary
    // insert would not produce. For rows that are not listed the last two columns are mere fillers
    // and are not compared.
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<double>("createdAt");
    QTest::addColumn<bool>("isSensitive");

    QTest::newRow("canonical") << "'5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', 'x', 100.5, 1" << true
                               << 100.5 << true;
    QTest::newRow("lower-case id")
        << "'5c1f0b1e-8d2a-4f43-9c61-2e7d9a0b4c3d', 'x', 100.5, 0" << true << 100.5 << false;
    // QUuid itself accepts braces, so the reading of rows has to be stricter than Qt's parser.
    QTest::newRow("id in braces") << "'{5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D}', 'x', 100.5, 0"
                                  << false << 0.0 << false;
    // x'78' is the byte of the letter x, but as a blob. A TEXT column does not convert blobs, so
    // the row keeps the wrong type and is skipped.
    QTest::newRow("content is a blob")
        << "'5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', x'78', 100.5, 0" << false << 0.0 << false;
    QTest::newRow("created_at whole")
        << "'5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', 'x', 100, 0" << true << 100.0 << false;
    // 'noon' cannot become a number, so the REAL column stores it as text. The row is still
    // listed, with time 0.
    QTest::newRow("created_at text")
        << "'5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', 'x', 'noon', 0" << true << 0.0 << false;
    // The integer 2 counts as true. The next two cases, 0.5 and 'yes', cannot be turned into
    // integers by the column, keep their own types and read as false.
    QTest::newRow("is_sensitive 2")
        << "'5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', 'x', 1, 2" << true << 1.0 << true;
    QTest::newRow("is_sensitive float")
        << "'5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', 'x', 1, 0.5" << true << 1.0 << false;
    QTest::newRow("is_sensitive text")
        << "'5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D', 'x', 1, 'yes'" << true << 1.0 << false;
}

void TestSQLiteClipboardStorageEngine::rowsBecomeItems()
{
    QFETCH(QString, values);
    QFETCH(bool, listed);
    QFETCH(double, createdAt);
    QFETCH(bool, isSensitive);

    const auto engine = openEngine();
    SQLiteDatabase raw(databasePath());
    raw.execute("INSERT INTO clipboard_items (id, content, created_at, is_sensitive) VALUES (" +
                values + ")");

    const QList<ClipboardItem> items = engine->loadAllItems();
    // The visitor, the full list and the recent list must treat odd rows alike, or an item would
    // show in one place and be missing in another.
    QCOMPARE(visitedItems(*engine), items);
    QCOMPARE(engine->loadRecentItems(10), items);
    QCOMPARE(items.size(), listed ? 1 : 0);
    if (listed) {
        // The id comes out in upper case without braces, also for the row that was stored in lower
        // case.
        QCOMPARE(items.first().idText(), QStringLiteral("5C1F0B1E-8D2A-4F43-9C61-2E7D9A0B4C3D"));
        QCOMPARE(items.first().content, QStringLiteral("x"));
        QCOMPARE(items.first().createdAt, createdAt);
        QCOMPARE(items.first().isSensitive, isSensitive);
    }
}

void TestSQLiteClipboardStorageEngine::rowWithoutUuidIsCountedButNotListed()
{
    const auto engine = openEngine();
    const QDate day(2024, 3, 5);
    engine->insert(itemAt(QStringLiteral("good"), day, QTime(9, 0)));
    SQLiteDatabase raw(databasePath());
    // Goes past the engine, whose items have real UUIDs. The time is an hour after the good row on
    // the same day.
    raw.executeUpdate(
        QStringLiteral("INSERT INTO clipboard_items VALUES ('not-a-uuid', 'bad', ?, 0)"),
        {SQLiteValue::real(localSeconds(day, QTime(10, 0)))});

    QCOMPARE(contents(engine->loadAllItems()), QStringList{"good"});
    QCOMPARE(contents(visitedItems(*engine)), QStringList{"good"});
    QCOMPARE(contents(engine->loadRecentItems(200)), QStringList{"good"});
    QCOMPARE(contents(engine->loadItems(noon(day))), QStringList{"good"});
    // Counts and day buckets go by rows and do not look at the id, so they include the bad row
    // that the lists leave out. Counts can therefore be higher than the number of items shown.
    QCOMPARE(engine->totalItemCount(), 2);
    QCOMPARE(engine->itemCount(noon(day)), 2);
    QCOMPARE(engine->loadDayBuckets().size(), 1);
}

// Shared by three tests. The two hour columns are read only by dayHoldsExactlyItsItems(); the
// other tests take just the day. A date with a clock change in one zone is an ordinary day in the
// other.
void TestSQLiteClipboardStorageEngine::addDayRows()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("hoursInNewYork");
    QTest::addColumn<int>("hoursInBerlin");

    QTest::newRow("ordinary day") << QDate(2024, 3, 5) << 24 << 24;
    QTest::newRow("New York springs forward") << QDate(2024, 3, 10) << 23 << 24;
    QTest::newRow("New York falls back") << QDate(2024, 11, 3) << 25 << 24;
    QTest::newRow("Berlin springs forward") << QDate(2024, 3, 31) << 24 << 23;
    QTest::newRow("Berlin falls back") << QDate(2024, 10, 27) << 24 << 25;
}

void TestSQLiteClipboardStorageEngine::daysSplitAtLocalMidnight_data()
{
    addDayRows();
}

void TestSQLiteClipboardStorageEngine::daysSplitAtLocalMidnight()
{
    QFETCH(QDate, day);

    const auto engine = openEngine();
    const QDate next = day.addDays(1);
    // The two items are one second apart, with local midnight between them.
    engine->insert(itemAt(QStringLiteral("last second"), day, QTime(23, 59, 59)));
    engine->insert(itemAt(QStringLiteral("first second"), next, QTime(0, 0)));

    const QList<QDateTime> buckets = engine->loadDayBuckets();
    // Buckets come newest first, and each is the local midnight that starts its day.
    QCOMPARE(buckets, QList<QDateTime>({next.startOfDay(), day.startOfDay()}));
    QCOMPARE(buckets.at(0).toLocalTime().time(), QTime(0, 0));
    QCOMPARE(contents(engine->loadItems(noon(day))), QStringList{"last second"});
    QCOMPARE(contents(engine->loadItems(noon(next))), QStringList{"first second"});
    QCOMPARE(engine->itemCount(noon(day)), 1);
    // Midnight itself belongs to the day it begins, not to the one it ends.
    QCOMPARE(engine->itemCount(QDateTime(next, QTime(0, 0))), 1);
}

void TestSQLiteClipboardStorageEngine::dayHoldsExactlyItsItems_data()
{
    addDayRows();
}

void TestSQLiteClipboardStorageEngine::dayHoldsExactlyItsItems()
{
    QFETCH(QDate, day);
    QFETCH(int, hoursInNewYork);
    QFETCH(int, hoursInBerlin);

    // Guards the test itself: under these zones the row must really be a short
    // or long day, or the items below would not tell 24 hours from a calendar day.
    const QByteArray zone = qgetenv("TZ");
    // Under another TZ value, or none, 24 hours are expected for each row, so a third zone must
    // have no clock change on these dates.
    const int hours = zone == "America/New_York" ? hoursInNewYork
                      : zone == "Europe/Berlin"  ? hoursInBerlin
                                                 : 24;
    const QDateTime start(day, QTime(0, 0));
    const QDateTime end(day.addDays(1), QTime(0, 0));
    QCOMPARE(start.secsTo(end), hours * 3600);

    const auto engine = openEngine();
    const double startSeconds = double(start.toSecsSinceEpoch());
    const double endSeconds = double(end.toSecsSinceEpoch());
    // A day runs from its midnight up to, but not including, the next. A fixed 24 hours would fail
    // here: on a 23-hour day it reaches 01:00 and takes in "next midnight" and "next day", and on
    // a 25-hour day it ends at 23:00 and misses "late evening".
    engine->insert(itemAt(QStringLiteral("day before"), startSeconds - 0.001));
    engine->insert(itemAt(QStringLiteral("midnight"), startSeconds));
    engine->insert(itemAt(QStringLiteral("late evening"), day, QTime(23, 30)));
    engine->insert(itemAt(QStringLiteral("next midnight"), endSeconds));
    engine->insert(itemAt(QStringLiteral("next day"), day.addDays(1), QTime(0, 30)));

    QCOMPARE(engine->itemCount(noon(day)), 2);
    QCOMPARE(contents(engine->loadItems(noon(day))), QStringList({"late evening", "midnight"}));
    // Another moment of the same day must give the same list, as only the date counts.
    QCOMPARE(contents(engine->loadItems(QDateTime(day, QTime(23, 59, 59)))),
             QStringList({"late evening", "midnight"}));
}

void TestSQLiteClipboardStorageEngine::clearTodayKeepsOtherDays_data()
{
    addDayRows();
}

void TestSQLiteClipboardStorageEngine::clearTodayKeepsOtherDays()
{
    QFETCH(QDate, day);

    const auto engine = openEngine();
    engine->insert(itemAt(QStringLiteral("yesterday"), day.addDays(-1), QTime(23, 59, 59)));
    engine->insert(itemAt(QStringLiteral("midnight"), day, QTime(0, 0)));
    engine->insert(itemAt(QStringLiteral("just now"), day, QTime(0, 0, 20)));
    engine->insert(itemAt(QStringLiteral("later today"), day, QTime(23, 30)));
    engine->insert(itemAt(QStringLiteral("tomorrow"), day.addDays(1), QTime(0, 0)));
    // Just after midnight the two possible mistakes differ: "yesterday" is only 31 seconds back
    // and must stay, while "later today" lies ahead of the clock and must still go.
    m_clock.set(localSeconds(day, QTime(0, 0, 30)));

    engine->clearItemsForToday();

    QCOMPARE(contents(engine->loadAllItems()), QStringList({"tomorrow", "yesterday"}));
}

void TestSQLiteClipboardStorageEngine::purgeCutsAtSameTimeOfDay_data()
{
    // Each date with a clock change has it within the seven days before: 14 March follows New
    // York's change on the 10th, and 3 April follows Berlin's on 31 March.
    QTest::addColumn<QDate>("today");

    QTest::newRow("ordinary week") << QDate(2024, 6, 15);
    QTest::newRow("week with New York spring change") << QDate(2024, 3, 14);
    QTest::newRow("week with New York autumn change") << QDate(2024, 11, 6);
    QTest::newRow("week with Berlin spring change") << QDate(2024, 4, 3);
    QTest::newRow("week with Berlin autumn change") << QDate(2024, 10, 30);
}

void TestSQLiteClipboardStorageEngine::purgeCutsAtSameTimeOfDay()
{
    QFETCH(QDate, today);

    const auto engine = openEngine();
    const QDate weekAgo = today.addDays(-7);
    engine->insert(itemAt(QStringLiteral("eight days"), today.addDays(-8), QTime(20, 0)));
    engine->insert(itemAt(QStringLiteral("14:59"), weekAgo, QTime(14, 59)));
    engine->insert(itemAt(QStringLiteral("15:00"), weekAgo, QTime(15, 0)));
    engine->insert(itemAt(QStringLiteral("15:01"), weekAgo, QTime(15, 1)));
    engine->insert(itemAt(QStringLiteral("this morning"), today, QTime(9, 0)));
    // The cut is 15:00 by the local clock seven calendar days earlier, and an item exactly on it
    // is kept. Subtracting 7 * 24 hours would land on 14:00 after a spring change and keep
    // "14:59", and on 16:00 after an autumn change and remove "15:00" and "15:01".
    m_clock.set(localSeconds(today, QTime(15, 0)));

    engine->purgeExpiredItems(7);

    QCOMPARE(contents(engine->loadAllItems()), QStringList({"this morning", "15:01", "15:00"}));
}

void TestSQLiteClipboardStorageEngine::deletesListedItems()
{
    const auto engine = openEngine();
    QList<ClipboardItem> items;
    for (int i = 0; i < 5; ++i) {
        items.append(itemAt(QStringLiteral("item %1").arg(i), i));
        engine->insert(items.last());
    }

    // An empty list must delete nothing rather than drop the condition and empty the table.
    engine->deleteItems({});
    QCOMPARE(engine->totalItemCount(), 5);

    // The random id matches no row. It is passed over without an error and must not appear in
    // lastRemoved() either.
    engine->deleteItems({items[0].id, items[2].id, items[4].id, QUuid::createUuid()});

    QCOMPARE(contents(engine->loadAllItems()), QStringList({"item 3", "item 1"}));
    // What went, with the times that tell the lists their days.
    QCOMPARE(engine->lastRemoved(), std::optional(HistoryChange::Removed{
                                        {items[0].id, 0}, {items[2].id, 2}, {items[4].id, 4}}));
    // What follows a list that ends with item 3 at its time.
    QCOMPARE(engine->loadItemsFrom(3, {items[3].id}, 5), QList<ClipboardItem>{items[1]});
    // The time limit is inclusive: without item 3 in the ids to skip, it is returned again.
    // Skipping by id keeps other items of the same second from getting lost.
    QCOMPARE(engine->loadItemsFrom(3, {}, 1), QList<ClipboardItem>{items[3]});
    SQLiteDatabase raw(databasePath());
    checkFullTextIndex(raw);
}

void TestSQLiteClipboardStorageEngine::marksListedItemsSensitive()
{
    const auto engine = openEngine();
    const QList<ClipboardItem> items{itemAt(QStringLiteral("alpha words"), 3),
                                     itemAt(QStringLiteral("beta words"), 2),
                                     itemAt(QStringLiteral("gamma words"), 1)};
    for (const ClipboardItem& item : items)
        engine->insert(item);

    // An empty list marks nothing; the comparison below would show beta as sensitive otherwise.
    engine->updateSensitivity({}, true);
    engine->updateSensitivity({items[0].id, items[2].id}, true);

    QList<ClipboardItem> expected = items;
    expected[0].isSensitive = true;
    expected[2].isSensitive = true;
    QCOMPARE(engine->loadAllItems(), expected);
    SQLiteDatabase raw(databasePath());
    // Marking a row updates it, and each word must still be found once per row, neither lost from
    // the index nor entered twice.
    QCOMPARE(fullTextMatches(raw, QStringLiteral("alpha")), 1);
    QCOMPARE(fullTextMatches(raw, QStringLiteral("words")), 3);
    checkFullTextIndex(raw);

    // The middle item was not sensitive to begin with; setting the same value again is harmless,
    // and the list equals the original.
    engine->updateSensitivity({items[0].id, items[1].id, items[2].id}, false);
    QCOMPARE(engine->loadAllItems(), items);
}

void TestSQLiteClipboardStorageEngine::replaceKeepsFirstOfRepeatedId()
{
    const auto engine = openEngine();
    engine->insert(itemAt(QStringLiteral("replaced"), 50));
    const ClipboardItem first = itemAt(QStringLiteral("first"), 10);
    const ClipboardItem other = itemAt(QStringLiteral("other"), 20);
    // Same id as the first item, but with other text, a later time and the sensitive mark. The
    // first in list order wins, not the newest, and none of the repeated fields may leak into it.
    const ClipboardItem repeat{first.id, QStringLiteral("repeat"), 30, true};

    engine->replaceAllItems({first, other, repeat});

    QCOMPARE(engine->loadAllItems(), QList<ClipboardItem>({other, first}));

    // Here an empty list does clear the table, unlike in deleteItems(), where it changes nothing.
    engine->replaceAllItems({});
    QCOMPARE(engine->totalItemCount(), 0);
}

void TestSQLiteClipboardStorageEngine::replaceLeavesSchemaAndFullTextIndexSound()
{
    const auto engine = openEngine();
    for (int i = 0; i < 20; ++i)
        engine->insert(itemAt(QStringLiteral("old words %1").arg(i), i));
    SQLiteDatabase raw(databasePath());
    const QStringList schemaBefore = schemaSnapshot(raw);

    QList<ClipboardItem> replacement;
    // Times fall from 100 to 71, so the list is already newest first and can be compared as it
    // stands.
    for (int i = 0; i < 30; ++i)
        replacement.append(itemAt(QStringLiteral("new text %1").arg(i), 100 - i));
    engine->replaceAllItems(replacement);

    QCOMPARE(engine->loadAllItems(), replacement);
    // The snapshot holds the SQL of the triggers, so whatever the replacement does to them on the
    // way, they must end up with the same definitions.
    QCOMPARE(schemaSnapshot(raw), schemaBefore);
    checkFullTextIndex(raw);
    QCOMPARE(fullTextMatches(raw, QStringLiteral("old")), 0);
    QCOMPARE(fullTextMatches(raw, QStringLiteral("new")), 30);

    // The triggers are back in force: later single-row changes keep the index in step.
    engine->insert(itemAt(QStringLiteral("later capture"), 200));
    engine->deleteItems({replacement[0].id, replacement[1].id});
    engine->updateSensitivity({replacement[2].id}, true);
    QCOMPARE(fullTextMatches(raw, QStringLiteral("later")), 1);
    // Of the 30 rows two were deleted. The one marked sensitive is still found, which makes 28.
    QCOMPARE(fullTextMatches(raw, QStringLiteral("new")), 28);
    checkFullTextIndex(raw);
}

void TestSQLiteClipboardStorageEngine::failedReplaceKeepsPreviousRows()
{
    const auto engine = openEngine();
    const QList<ClipboardItem> previous{itemAt(QStringLiteral("kept 2"), 2),
                                        itemAt(QStringLiteral("kept 1"), 1)};
    for (const ClipboardItem& item : previous)
        engine->insert(item);
    SQLiteDatabase raw(databasePath());
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. Getting the
    // earlier rows back therefore takes a rollback of the whole replacement, which is what this
    // test checks.
    raw.execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON clipboard_items "
                       "WHEN new.content = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    try {
        engine->replaceAllItems(
            {itemAt(QStringLiteral("new"), 5), itemAt(QStringLiteral("boom"), 6)});
        QFAIL("replacement succeeded");
    } catch (const SQLiteDatabaseError& error) {
        QCOMPARE(error.errorCase(), SQLiteDatabaseError::Case::executionFailed);
        QCOMPARE(error.message(), QStringLiteral("refused"));
    }

    QCOMPARE(engine->loadAllItems(), previous);
    // The index has to be rolled back together with the table, so both earlier rows are still
    // found by their words.
    QCOMPARE(fullTextMatches(raw, QStringLiteral("kept")), 2);
    // The engine's connection holds no open transaction: another connection sees
    // its next write at once.
    engine->insert(itemAt(QStringLiteral("after"), 7));
    // Two kept rows and the new one. The second connection would not see the last row if it were
    // still waiting in an unfinished transaction.
    QCOMPARE(raw.executeScalarInt64(QStringLiteral("SELECT COUNT(*) FROM clipboard_items")), 3);
    checkFullTextIndex(raw);
}

void TestSQLiteClipboardStorageEngine::storageSizeCountsExistingFiles()
{
    const auto engine = openEngine();
    // Adds up the database and its two companion files on its own, as the expected value. A file
    // that does not exist counts as zero.
    const auto existingBytes = [this] {
        qint64 total = 0;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QFileInfo file(databasePath() + suffix);
            total += file.exists() ? file.size() : 0;
        }
        return total;
    };

    const qint64 initial = engine->storageSizeBytes();
    QCOMPARE(initial, existingBytes());
    QVERIFY(initial > 0);

    for (int i = 0; i < 50; ++i)
        engine->insert(itemAt(QString(2000, QChar(u'a' + i % 26)), i));
    QCOMPARE(engine->storageSizeBytes(), existingBytes());
    // Fifty texts of 2000 ASCII letters are 100000 bytes, so the size must grow by more than that.
    // The text is partly still in the log, which is why the log has to be counted.
    QVERIFY(engine->storageSizeBytes() > initial + 50 * 2000);
}

// The write-ahead log grows by the whole of a long text; once it starts
// over it is cut back instead of keeping that size on the disk for good.
void TestSQLiteClipboardStorageEngine::logShrinksAfterALongText()
{
    const auto engine = openEngine();
    // The long text is written through a second connection while the first stays open, so the log
    // is not removed by a last connection closing.
    const std::unique_ptr<ClipboardStorageEngine> worker = engine->openWorkerConnection();
    worker->insert(itemAt(QString(20'000'000, u'x'), 1));
    const QFileInfo log(databasePath() + QStringLiteral("-wal"));
    QVERIFY(log.size() > 20'000'000);

    // SQLite's own checkpoint after the commit copies the log; the next
    // commit starts it over.
    worker->insert(itemAt(QStringLiteral("small"), 2));
    worker->insert(itemAt(QStringLiteral("small again"), 3));
    // QFileInfo keeps the size it has read once, so a new object is needed to see the log as it is
    // now.
    QFileInfo after(log.filePath());
    QVERIFY2(after.size() <= SQLiteDatabase::logSizeLimitBytes,
             qPrintable(QString::number(after.size())));
}

QTEST_GUILESS_MAIN(TestSQLiteClipboardStorageEngine)
void TestSQLiteClipboardStorageEngine::damagedFileFailsTheWholeReadingOfItems()
{
    {
        // The block closes the engine before the damage is done. Closing the last connection
        // copies the log into the main file; otherwise the rows could still be read intact from
        // the log. 300 texts of 1500 letters, some 450000 bytes, spread over many pages.
        const auto engine = openEngine();
        for (int i = 0; i < 300; ++i)
            engine->insert(itemAt(QStringLiteral("%1 ").arg(i) + QString(1500, u'x'), 1000.0 + i));
    }
    // The last quarter of the file is overwritten, as a failing disk would
    // leave it: reading the items breaks off part-way.
    QFile file(databasePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    QVERIFY(file.seek(size * 3 / 4));
    // The length is taken as a difference, so rounding in the division leaves no gap and the file
    // keeps its size.
    QVERIFY(file.write(QByteArray(int(size - size * 3 / 4), '\xa5')) > 0);
    file.close();

    // Opening still succeeds, since the header and the schema at the start of the file are
    // untouched. The error must come from reading, and as an exception: a shortened list would
    // look like a complete history.
    const auto engine = openEngine();
    QVERIFY_THROWS_EXCEPTION(StorageError, engine->loadAllItems());
    // The visitor may already have received items when the error comes, so its callers must not
    // take them for the whole history until the call has returned.
    QVERIFY_THROWS_EXCEPTION(StorageError, visitedItems(*engine));
}

#include "tst_SQLiteClipboardStorageEngine.moc"
