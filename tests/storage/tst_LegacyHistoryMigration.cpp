// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// Checks the one-time import of a JSON clipboard history into the SQLite database, which the
// storage engine carries out while it is constructed with a legacy path. Before each test a fresh
// temporary folder gets a database holding one row, "captured earlier". A test then puts something
// at the legacy path, calls start(), and compares the printed line, the stored rows and the files
// left behind. The helpers that insert and read rows open the engine without a legacy path, so
// looking at the result cannot set off an import itself.
class TestLegacyHistoryMigration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void migratesOnce_data();
    void migratesOnce();
    void withoutLegacyFileNothingHappens();
    void unreadableFileIsPreserved();
    void fileThatIsNotRegularIsLeftAlone_data();
    void fileThatIsNotRegularIsLeftAlone();
    void staleMigratedFileIsReplaced();
    void failedReplacementChangesNothing();
    void fileThatCannotBeMovedIsNotImportedAgain();

private:
    QString databasePath() const
    {
        return m_dir->filePath(QStringLiteral("WrenfoldPro/clipboard.db"));
    }
    QString legacyPath() const
    {
        return m_dir->filePath(QStringLiteral("ClipboardHistory/clipboard-history.json"));
    }
    // The engine builds this name on its own when it moves an imported file away, so the suffix
    // here has to match the engine's.
    QString migratedPath() const { return legacyPath() + QStringLiteral(".migrated"); }

    // One application start: the engine is created with the legacy path, and
    // what it wrote to standard output is returned.
    QString start();
    QStringList storedContents();
    void insert(const QString& content, double createdAt);
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

    std::unique_ptr<QTemporaryDir> m_dir;
    FixedClock m_clock{1.0e9};
};

namespace {

// Newest first these are c, b, a: c's 14:00 at +01:00 is 13:00 UTC, still later than b at 11:00
// and a at 10:00.
const QByteArray threeItems = R"([
  {"id": "00000000-0000-4000-8000-00000000000A", "content": "a", "createdAt": "2024-03-05T10:00:00Z"},
  {"id": "00000000-0000-4000-8000-00000000000B", "content": "b", "createdAt": "2024-03-05T11:00:00Z",
   "isSensitive": true},
  {"id": "00000000-0000-4000-8000-00000000000C", "content": "c", "createdAt": "2024-03-05T14:00:00+01:00"}
])";

// Runs Qt's parser on the same bytes, so the error text and offset come from the Qt in use instead
// of being fixed here. The path stays as "<legacy>" because no temporary folder exists yet when
// the data rows are built; migratesOnce() fills it in.
QString notJsonLine(const QByteArray& document)
{
    QJsonParseError error;
    QJsonDocument::fromJson(document, &error);
    return QStringLiteral("[Wrenfold] JSON migration failed: The file is not valid JSON (%1 at "
                          "offset %2). File preserved at %3\n")
        .arg(error.errorString())
        .arg(error.offset)
        .arg(QStringLiteral("<legacy>"));
}

} // namespace

void TestLegacyHistoryMigration::init()
{
    // Assigning a new folder destroys the previous one with its files, so neither tests nor data
    // rows see each other's database.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both parent folders must exist beforehand, since writeFile() creates files but no folders.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("WrenfoldPro")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("ClipboardHistory")));
    // This row tells the outcomes apart: importing items replaces it, while a failed import must
    // leave it in place. It also creates the database and its table, which
    // failedReplacementChangesNothing() needs for its trigger.
    insert(QStringLiteral("captured earlier"), 1.0e9);
}

QString TestLegacyHistoryMigration::start()
{
    // The capture has to begin before the engine is built, because the migration runs and prints
    // inside the constructor.
    StdoutCapture capture;
    SQLiteClipboardStorageEngine engine(databasePath(), legacyPath(), m_clock);
    return capture.finish();
}

QStringList TestLegacyHistoryMigration::storedContents()
{
    SQLiteClipboardStorageEngine engine(databasePath(), std::nullopt, m_clock);
    QStringList contents;
    for (const ClipboardItem& item : engine.loadAllItems())
        contents.append(item.content);
    return contents;
}

// The time decides the place in storedContents(), which is newest first: 1.0e9 sorts after the
// March 2024 items of the legacy files (about 1.71e9), 2.0e9 ahead of them.
void TestLegacyHistoryMigration::insert(const QString& content, double createdAt)
{
    SQLiteClipboardStorageEngine engine(databasePath(), std::nullopt, m_clock);
    engine.insert(ClipboardItem::create(content, createdAt));
}

void TestLegacyHistoryMigration::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestLegacyHistoryMigration::readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads like an empty one, so tests check existence separately where the
    // difference matters.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestLegacyHistoryMigration::migratesOnce_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("stored");

    // Expected lines name the legacy file "<legacy>"; its path is known only per test.
    const QString failedPrefix = QStringLiteral("[Wrenfold] JSON migration failed: ");
    const QString preserved = QStringLiteral(". File preserved at <legacy>\n");

    // A valid but empty history counts as a success and the file is moved, yet the rows already
    // stored stay: there is nothing to replace them with.
    QTest::newRow("empty array") << QByteArray("[]")
                                 << "[Wrenfold] Migrated 0 items from JSON to SQLite\n"
                                 << true << QStringList{"captured earlier"};
    QTest::newRow("three items") << threeItems
                                 << "[Wrenfold] Migrated 3 items from JSON to SQLite\n"
                                 << true << QStringList{"c", "b", "a"};
    // The ids differ only in the case of their last letter and so are the same UUID. The line
    // counts the 2 items read, although one row is stored.
    QTest::newRow("repeated id keeps the first") << QByteArray(R"([
  {"id": "00000000-0000-4000-8000-00000000000A", "content": "first", "createdAt": "2024-03-05T10:00:00Z"},
  {"id": "00000000-0000-4000-8000-00000000000a", "content": "second", "createdAt": "2024-03-06T10:00:00Z"}
])") << "[Wrenfold] Migrated 2 items from JSON to SQLite\n"
                                                 << true << QStringList{"first"};
    QTest::newRow("not JSON") << QByteArray("clipboard history") << notJsonLine("clipboard history")
                              << false << QStringList{"captured earlier"};
    // Zero bytes are a parse failure, unlike "[]", so the file stays where it is.
    QTest::newRow("empty file") << QByteArray() << notJsonLine(QByteArray()) << false
                                << QStringList{"captured earlier"};
    QTest::newRow("top-level object")
        << QByteArray(R"({"items": []})")
        << failedPrefix + "The file must contain a JSON array of items" + preserved << false
        << QStringList{"captured earlier"};
    // One bad date refuses the whole file. Items are numbered from 1 in the message, so the first
    // element of the array is "Item 1".
    QTest::newRow("date with fraction")
        << QByteArray(R"([{"id": "00000000-0000-4000-8000-00000000000A", "content": "a",
                           "createdAt": "2024-03-05T14:07:09.250Z"}])")
        << failedPrefix +
               "Item 1: \"createdAt\" must be a date like 2024-03-05T14:07:09Z without fractions "
               "of a second (found \"2024-03-05T14:07:09.250Z\")" +
               preserved
        << false << QStringList{"captured earlier"};
}

void TestLegacyHistoryMigration::migratesOnce()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, line);
    QFETCH(bool, moved);
    QFETCH(QStringList, stored);
    writeFile(legacyPath(), document);

    line.replace(QStringLiteral("<legacy>"), legacyPath());

    QCOMPARE(start(), line);

    QCOMPARE(storedContents(), stored);
    QCOMPARE(QFile::exists(legacyPath()), !moved);
    // The bytes must be unchanged in either place: the move keeps the document as it was, and a
    // failure does not touch it.
    QCOMPARE(readFile(moved ? migratedPath() : legacyPath()), document);

    // The next start finds nothing to do after a success, and tries again after a failure.
    insert(QStringLiteral("captured since"), 2.0e9);
    QCOMPARE(start(), moved ? QString() : line);
    // At 2.0e9 the new row heads the list. A second import after a success would have replaced the
    // table and lost it.
    QCOMPARE(storedContents(), QStringList{"captured since"} + stored);
}

void TestLegacyHistoryMigration::withoutLegacyFileNothingHappens()
{
    QCOMPARE(start(), QString());
    QCOMPARE(storedContents(), QStringList{"captured earlier"});

    // Now the file is there but the engine is given no legacy path: nothing may be printed,
    // imported or moved.
    writeFile(legacyPath(), threeItems);
    {
        StdoutCapture capture;
        SQLiteClipboardStorageEngine engine(databasePath(), std::nullopt, m_clock);
        QCOMPARE(capture.finish(), QString());
    }
    QCOMPARE(storedContents(), QStringList{"captured earlier"});
    QVERIFY(QFile::exists(legacyPath()));
}

void TestLegacyHistoryMigration::unreadableFileIsPreserved()
{
    // A folder at the legacy path cannot be read as a file, even by root, whom permission bits
    // would not stop.
    QVERIFY(QDir().mkpath(legacyPath()));

    const QString output = start();

    // The reason in the middle is not fixed here, so only the start and the end are compared;
    // counting the line breaks shows that the message is still a single line.
    QVERIFY2(output.startsWith("[Wrenfold] JSON migration failed: Could not read " + legacyPath() +
                               ": "),
             qPrintable(output));
    QVERIFY2(output.endsWith(". File preserved at " + legacyPath() + "\n"), qPrintable(output));
    QCOMPARE(output.count(u'\n'), 1);
    QVERIFY(QFileInfo(legacyPath()).isDir());
    QCOMPARE(storedContents(), QStringList{"captured earlier"});
}

void TestLegacyHistoryMigration::fileThatIsNotRegularIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("link to a device") << QStringLiteral("device");
}

void TestLegacyHistoryMigration::fileThatIsNotRegularIsLeftAlone()
{
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(legacyPath());
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), legacyPath()));

    // Opening a pipe for reading can block until a writer appears, so the start runs on its own
    // thread with a limit of 5 seconds. The future of std::async waits for its task when
    // destroyed, so a blocked start has to be released before the test may return.
    std::future<QString> started = std::async(std::launch::async, [this] { return start(); });
    if (started.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Give the blocked reader its end of file so that the test can end.
        ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK));
        started.wait();
        QFAIL("opening the legacy path blocked the start");
    }
    const QString output = started.get();

    QCOMPARE(output, "[Wrenfold] JSON migration failed: Could not read " + legacyPath() +
                         ": not a regular file. File preserved at " + legacyPath() + "\n");
    struct stat info = {};
    // lstat() looks at the link itself; stat() would follow it to the device and could not show
    // that the link is still there.
    QCOMPARE(::lstat(path.constData(), &info), 0);
    QCOMPARE(S_ISFIFO(info.st_mode) || S_ISLNK(info.st_mode), true);
    QCOMPARE(storedContents(), QStringList{"captured earlier"});
}

void TestLegacyHistoryMigration::staleMigratedFileIsReplaced()
{
    writeFile(migratedPath(), "left by an earlier run");
    writeFile(legacyPath(), threeItems);

    QCOMPARE(start(), QStringLiteral("[Wrenfold] Migrated 3 items from JSON to SQLite\n"));

    QCOMPARE(readFile(migratedPath()), threeItems);
    QVERIFY(!QFile::exists(legacyPath()));
}

void TestLegacyHistoryMigration::failedReplacementChangesNothing()
{
    {
        // The trigger is stored in the database file, so it also binds the connection the engine
        // opens later. It refuses b, the second of the three items, and the import has to be
        // undone as a whole.
        SQLiteDatabase raw(databasePath());
        raw.execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON clipboard_items "
                           "WHEN new.content = 'b' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    writeFile(legacyPath(), threeItems);

    // The line break inside the SQL is printed as a backslash and an n, which keeps the message on
    // one line.
    QCOMPARE(start(),
             QStringLiteral("[Wrenfold] JSON migration failed: executionFailed(sql: \"INSERT OR "
                            "IGNORE INTO clipboard_items (id, content, created_at, "
                            "is_sensitive)\\nVALUES (?, ?, ?, ?)\", message: \"refused\"). File "
                            "preserved at ") +
                 legacyPath() + u'\n');
    QCOMPARE(storedContents(), QStringList{"captured earlier"});
    QVERIFY(QFile::exists(legacyPath()));

    {
        SQLiteDatabase raw(databasePath());
        raw.execute(QStringLiteral("DROP TRIGGER refuse"));
    }
    // The failed attempt must not be remembered as done: with the trigger gone, the same file is
    // imported in full.
    QCOMPARE(start(), QStringLiteral("[Wrenfold] Migrated 3 items from JSON to SQLite\n"));
    QCOMPARE(storedContents(), QStringList({"c", "b", "a"}));
}

void TestLegacyHistoryMigration::fileThatCannotBeMovedIsNotImportedAgain()
{
    // A non-empty folder in the way makes the move fail, for root as well.
    QVERIFY(QDir().mkpath(migratedPath()));
    writeFile(migratedPath() + QStringLiteral("/keep"), "x");
    writeFile(legacyPath(), threeItems);
    const QString moveFailure = "Could not move " + legacyPath() + " to " + migratedPath() +
                                ": Is a directory. File preserved at " + legacyPath() + "\n";

    QCOMPARE(start(), "[Wrenfold] JSON migration failed: " + moveFailure);
    QCOMPARE(storedContents(), QStringList({"c", "b", "a"}));
    QVERIFY(QFile::exists(legacyPath()));

    insert(QStringLiteral("captured since"), 2.0e9);
    // The import itself succeeded, so this start may only retry the move. Importing again would
    // replace the table and lose "captured since".
    QCOMPARE(start(),
             "[Wrenfold] JSON history was migrated before but is still in place: " + moveFailure);
    QCOMPARE(storedContents(), QStringList({"captured since", "c", "b", "a"}));

    QVERIFY(QDir(migratedPath()).removeRecursively());
    // With the folder gone the pending move succeeds, and the rows stay as they were.
    QCOMPARE(start(),
             "[Wrenfold] JSON history was migrated before; moved it to " + migratedPath() + "\n");
    QCOMPARE(storedContents(), QStringList({"captured since", "c", "b", "a"}));
    QVERIFY(!QFile::exists(legacyPath()));
    QCOMPARE(readFile(migratedPath()), threeItems);
}

QTEST_GUILESS_MAIN(TestLegacyHistoryMigration)
#include "tst_LegacyHistoryMigration.moc"
