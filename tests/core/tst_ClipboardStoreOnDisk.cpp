// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySettings.h"
#include "TestStoreFixture.h"
#include "core/ClipboardStore.h"
#include "core/SearchRule.h"
#include "core/StorageError.h"
#include "settings/AppSettings.h"
#include "storage/SQLiteClipboardStorageEngine.h"
#include "storage/SQLiteDatabase.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <future>
#include <sys/stat.h>

namespace {

// Whole seconds, so times derived from it, such as start + 0.5, stay exact in a double and can be
// compared with QCOMPARE.
constexpr double start = 1'709'647'629.0; // 2024-03-05T14:07:09Z
constexpr double day = 86'400.0;
// Compared character by character, trailing space included: whatever follows it in the error text
// is taken as the detail.
const QString fatalPrefix = QStringLiteral("[Wrenfold] Failed to initialize clipboard storage: ");

// Gives the permission bits of a path, or -1 when stat() fails, which can never equal an expected
// mode such as 0600.
int modeOf(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    // The mask drops the file type bits and keeps setuid, setgid and sticky, so a regular file
    // with st_mode 0100600 gives 0600 and a stray special bit still fails the comparison.
    return int(info.st_mode & 07777);
}

// Keeps the order of the items, so comparing the result with a list of texts also checks which
// item comes first.
QStringList contents(const QList<ClipboardItem>& items)
{
    QStringList result;
    for (const ClipboardItem& item : items) {
        result.append(item.content);
    }
    return result;
}

// Options for a fixture whose clock starts at the given time, in seconds since the epoch, with
// settings already stored before the store reads them.
TestStoreFixture::Options at(double now, QVariantMap stored = {})
{
    TestStoreFixture::Options options;
    options.now = now;
    options.storedSettings = std::move(stored);
    return options;
}

// An engine failure with a rendered case that differs from its description, to
// show which of the two the fatal line carries.
class RenderedError : public StorageError
{
public:
    // The description given to the base class deliberately shares only "disk on fire" with the
    // rendered case, so a fatal line built from the wrong one fails the comparison.
    RenderedError() : StorageError("[SQLite] Failed to open database: disk on fire") {}
    QString renderedCase() const override
    {
        return QStringLiteral(R"(openFailed(path: "/x/clipboard.db", message: "disk on fire"))");
    }
};

} // namespace

// Runs the clipboard store against real SQLite files in temporary folders, with a fake pasteboard
// and a clock that moves only when told. Most tests take a TestStoreFixture, copy text through the
// pasteboard and pollClipboard() or through add(), and compare what the store lists with what it
// reads back. A second SQLiteDatabase connection plays another program holding the lock. Long
// texts and queued copies finish through the event loop, so their results are awaited with the
// QTRY macros, while checks made before the loop runs see the state still waiting.
class TestClipboardStoreOnDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderAndDatabaseFilesAreForTheOwnerOnly_data();
    void folderAndDatabaseFilesAreForTheOwnerOnly();
    void failingToOpenGivesTheFatalLine_data();
    void failingToOpenGivesTheFatalLine();
    void historySurvivesARestart();
    void openingPurgesWhatRetentionNoLongerCovers();
    void openingImportsTheLegacyFile();
    void eachChangeSaysWhatItChanged();
    void capturesWaitWhileAnotherProgramHoldsTheLock();
    void longCopiesAreListedCutAndCopiedBackWhole();
    void searchMatchesBeyondTheShownStart_data();
    void searchMatchesBeyondTheShownStart();
    void longCopiesAreWrittenOffTheEventLoop();
    void aCopyLargerThanTheOldQueueBoundMadeDuringAnImportIsStored();
    void quittingWithTheDatabaseLockedLosesNothing_data();
    void quittingWithTheDatabaseLockedLosesNothing();
};

void TestClipboardStoreOnDisk::folderAndDatabaseFilesAreForTheOwnerOnly_data()
{
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<bool>("loosenFirst");

    QTest::newRow("new folder with missing parents") << "a/b/share" << false;
    QTest::newRow("existing folder and files left readable by others") << "share" << true;
}

// Opens a store on a fresh or a loosened folder and reads the modes back with modeOf(). It builds
// the store by hand rather than through the fixture, to choose the data folder itself.
void TestClipboardStoreOnDisk::folderAndDatabaseFilesAreForTheOwnerOnly()
{
    QFETCH(QString, dataFolder);
    QFETCH(bool, loosenFirst);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const ClipboardStorePaths paths = ClipboardStorePaths::inDataFolder(root.filePath(dataFolder));
    const QString database = paths.databasePath();
    // In write-ahead mode SQLite keeps its log and shared memory beside the database under these
    // suffixes. They hold copied text or its index too, so they need the same mode.
    const QStringList files = {database, database + "-wal", database + "-shm"};
    MemorySettings settings({{"startMonitoringImmediately", false}});
    FakePasteboard pasteboard;
    ManualClock clock(start);
    // Holds the clock by reference, so the clock has to be declared before the stores and outlive
    // them.
    const ClipboardStorageEngineFactory factory = [&clock](const QString& path,
                                                           const std::optional<QString>& legacy) {
        return std::make_unique<SQLiteClipboardStorageEngine>(path, legacy, clock);
    };

    // The inner scope closes the earlier store before the modes are loosened, so the second store
    // meets the files as a finished run left them.
    if (loosenFirst) {
        {
            ClipboardStore earlier(settings.settings(), pasteboard, clock, paths, factory);
            earlier.add(QStringLiteral("leaves the log files behind"));
        }
        QVERIFY(QFile::exists(database));
        QVERIFY(::chmod(QFile::encodeName(paths.supportFolder).constData(), 0755) == 0);
        for (const QString& file : files) {
            // SQLite normally deletes the log files when the last connection closes, so they may
            // be gone by now and only those present are loosened.
            if (QFile::exists(file)) {
                QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
            }
        }
    }

    // Stays open until the end of the test: the -wal and -shm files are expected to exist while a
    // connection is in use.
    ClipboardStore store(settings.settings(), pasteboard, clock, paths, factory);
    clock.advance(1);
    store.add(QStringLiteral("my password"));

    QCOMPARE(modeOf(paths.supportFolder), 0700);
    // Opening must not create the legacy folder as a side effect.
    QVERIFY(!QFile::exists(paths.legacyFolder));
    for (const QString& file : files) {
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(modeOf(file), 0600);
    }
}

void TestClipboardStoreOnDisk::failingToOpenGivesTheFatalLine_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("expectedDetail");

    // An empty detail: any text from the real engine after the prefix.
    QTest::newRow("engine error carries its rendered case")
        << "fake engine"
        << R"(openFailed(path: "/x/clipboard.db", message: "disk on fire"))";
    QTest::newRow("a file where the support folder belongs") << "file at folder"
                                                             << "";
    QTest::newRow("a folder where the database belongs") << "folder at database"
                                                         << "";
    QTest::newRow("no data folder to put it in") << "no data folder"
                                                 << "no application data folder";
}

// Puts one obstacle in the way, then expects the constructor to throw ClipboardStoreInitError with
// the prefix followed by the detail. An exception of another type is not caught here and fails the
// test.
void TestClipboardStoreOnDisk::failingToOpenGivesTheFatalLine()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, expectedDetail);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    ClipboardStorePaths paths = ClipboardStorePaths::inDataFolder(root.path());
    MemorySettings settings;
    FakePasteboard pasteboard;
    ManualClock clock(start);
    // Not const, because the fake engine case replaces it; the other cases keep the real engine
    // and fail on the file system or the path.
    ClipboardStorageEngineFactory factory = [&clock](const QString& path,
                                                     const std::optional<QString>& legacy) {
        return std::make_unique<SQLiteClipboardStorageEngine>(path, legacy, clock);
    };

    if (obstacle == "fake engine") {
        factory = [](const QString&,
                     const std::optional<QString>&) -> std::unique_ptr<ClipboardStorageEngine> {
            throw RenderedError();
        };
    } else if (obstacle == "file at folder") {
        // Opening for writing creates a plain file at the folder's path, so no directory can be
        // made there.
        QFile file(paths.supportFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (obstacle == "folder at database") {
        // Makes a directory with the database's own name, parents included, so the support folder
        // is fine and only opening the database fails.
        QVERIFY(QDir().mkpath(paths.databasePath()));
    } else if (obstacle == "no data folder") {
        paths = ClipboardStorePaths::inDataFolder(QString());
    }

    try {
        ClipboardStore store(settings.settings(), pasteboard, clock, paths, factory);
        QFAIL("the store opened although its database cannot be opened");
    } catch (const ClipboardStoreInitError& error) {
        const QString line = QString::fromUtf8(error.what());
        QVERIFY2(line.startsWith(fatalPrefix), qPrintable(line));
        const QString detail = line.mid(fatalPrefix.size());
        if (expectedDetail.isEmpty()) {
            QVERIFY2(!detail.trimmed().isEmpty(), qPrintable(line));
        } else {
            QCOMPARE(detail, expectedDetail);
        }
    }
    // Never a database in the working directory instead.
    QVERIFY(!QDir::current().exists(QStringLiteral("WrenfoldPro")));
}

// Captures one text, reopens the store on the same files and checks that the item comes back equal
// in every compared field, then that the pasteboard's old content is told apart from a new copy.
void TestClipboardStoreOnDisk::historySurvivesARestart()
{
    TestStoreFixture fixture(at(start));
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("  kept across restarts\n"));
    fixture.store().pollClipboard();
    // value(0) gives a default item when the list is empty, so a missed capture fails the next
    // comparison instead of asserting inside QList.
    const ClipboardItem captured = fixture.store().items().value(0);
    QCOMPARE(captured.content, QStringLiteral("kept across restarts"));
    QCOMPARE(captured.createdAt, start);

    // Only two seconds pass, so the second identical copy below would still be close to the first
    // one.
    fixture.clock().advance(2);
    ClipboardStore& reopened = fixture.reopen();
    QCOMPARE(reopened.items(), QList<ClipboardItem>{captured});
    // The clipboard still holds the text from before the restart: not recorded.
    reopened.pollClipboard();
    QCOMPARE(reopened.totalItemCount(), 1);
    // The duplicate window starts afresh with each launch.
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("kept across restarts"));
    reopened.pollClipboard();
    QCOMPARE(reopened.totalItemCount(), 2);
}

// The ages given to makeItem() are 1 and 20 days, both within the 31 days of retention, so both
// items are there at first.
void TestClipboardStoreOnDisk::openingPurgesWhatRetentionNoLongerCovers()
{
    TestStoreFixture fixture(at(start, {{"retentionPeriod", 31}}));
    fixture.seed({fixture.makeItem("recent", 1 * day), fixture.makeItem("older", 20 * day)});
    QCOMPARE(fixture.store().totalItemCount(), 2);

    // The ages become 16 and 35 days. Only the second exceeds 31, and reopening alone has to
    // remove it, as nothing is copied in between.
    fixture.clock().advance(15 * day);
    QCOMPARE(contents(fixture.reopen().items()), QStringList{"recent"});
    QCOMPARE(fixture.store().totalItemCount(), 1);
}

void TestClipboardStoreOnDisk::openingImportsTheLegacyFile()
{
    TestStoreFixture fixture(at(start));
    // The legacy file has to be in place before reopen(), since the import is expected to happen
    // while the store opens.
    QVERIFY(QDir().mkpath(fixture.paths().legacyFolder));
    QFile legacy(fixture.paths().legacyFilePath());
    QVERIFY(legacy.open(QIODevice::WriteOnly));
    legacy.write(R"([{"id": "0F3C1B0E-7C1A-4E43-9F59-2B8C8A1D6E01", "content": "from the old app",
                      "createdAt": "2024-03-05T13:07:09Z", "isSensitive": true}])");
    // Closing flushes QFile's buffer; without it the store could read an empty or partial file.
    legacy.close();

    const QList<ClipboardItem> items = fixture.reopen().items();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().content, QStringLiteral("from the old app"));
    // 13:07:09Z is one hour before the clock's 14:07:09Z, hence 3600 seconds: the item keeps its
    // own time and does not get that of the import.
    QCOMPARE(items.first().createdAt, start - 3600);
    QVERIFY(items.first().isSensitive);
}

// Walks one store through a capture, a deletion, a capture that also purges, and a sensitivity
// change. After each step lastChange() must describe that step alone, so a view can follow without
// reading the list again.
void TestClipboardStoreOnDisk::eachChangeSaysWhatItChanged()
{
    TestStoreFixture fixture(at(start, {{"retentionPeriod", 7}}));
    // Six days old under a retention of seven: kept for now, and expired once the clock moves on
    // by two days.
    const ClipboardItem older = fixture.makeItem("older", 6 * day);
    fixture.seed({older});
    ClipboardStore& store = fixture.store();
    // Seeding is not described item by item, so views are told to read everything again.
    QVERIFY(store.lastChange().needsFullReload);

    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("new"));
    store.pollClipboard();
    QVERIFY(!store.lastChange().needsFullReload);
    QVERIFY(store.lastChange().removed.isEmpty());

    const ClipboardItem deleted = store.items().value(0);
    // The random id belongs to no item and must not appear among the removed ones.
    store.deleteItems({deleted.id, QUuid::createUuid()});
    QVERIFY(!store.lastChange().needsFullReload);
    QVERIFY(store.lastChange().added.isEmpty());
    // Only what went, with its time, so that a view knows its day unread.
    QCOMPARE(store.lastChange().removed, (HistoryChange::Removed{{deleted.id, deleted.createdAt}}));

    // A copy whose purge deletes the older item is followed as that deletion.
    fixture.clock().advance(2 * day);
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("after two days"));
    store.pollClipboard();
    QCOMPARE(contents(store.items()), QStringList{"after two days"});
    QVERIFY(!store.lastChange().needsFullReload);
    QCOMPARE(contents(store.lastChange().added), QStringList{"after two days"});
    QCOMPARE(store.lastChange().removed, (HistoryChange::Removed{{older.id, older.createdAt}}));

    const QUuid marked = store.items().value(0).id;
    store.updateSensitivity(marked, true);
    QVERIFY(!store.lastChange().needsFullReload);
    QVERIFY(store.lastChange().added.isEmpty() && store.lastChange().removed.isEmpty());
    // A changed mark travels in its own map from id to new value; added and removed stay empty
    // because the item keeps its place.
    QCOMPARE(store.lastChange().sensitivity, (QHash<QUuid, bool>{{marked, true}}));
    QVERIFY(store.items().value(0).isSensitive);
}

// Two copies are made while another connection holds the write lock. They must wait in memory in
// order, and be stored without further calls once the lock goes.
void TestClipboardStoreOnDisk::capturesWaitWhileAnotherProgramHoldsTheLock()
{
    TestStoreFixture fixture(at(start));
    ClipboardStore& store = fixture.store();
    SQLiteDatabase shell(fixture.databasePath());
    shell.execute(QStringLiteral("BEGIN EXCLUSIVE"));

    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("copied while locked"));
    store.pollClipboard();
    fixture.clock().advance(30);
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("copied later"));
    store.pollClipboard();

    // This is SQLite's own text for a busy database, passed on unchanged.
    QCOMPARE(store.savingProblem(), std::optional<QString>(QStringLiteral("database is locked")));
    QCOMPARE(store.pendingWriteCount(), 2);
    QCOMPARE(store.totalItemCount(), 0);

    shell.execute(QStringLiteral("COMMIT"));
    // Nothing here asks the store to try again: the macro only runs the event loop, in which the
    // store's own retry has to happen.
    QTRY_COMPARE_WITH_TIMEOUT(store.totalItemCount(), 2, 5000);
    QVERIFY(!store.savingProblem());
    const QList<ClipboardItem> stored = store.recentItems(10);
    QCOMPARE(contents(stored), QStringList({"copied later", "copied while locked"}));
    // The times are those of the copies, 30 seconds apart, and not the later moment at which both
    // were written.
    QCOMPARE(stored.at(1).createdAt, start);
    QCOMPARE(stored.at(0).createdAt, start + 30);
    QCOMPARE(contents(store.items()), contents(stored));
}

// Follows a text of 3,000,010 characters through capture, listing, copying back and deletion.
// Lists carry only its first shownContentLength characters, with isContentCut set, and the whole
// text is fetched from the database when needed.
void TestClipboardStoreOnDisk::longCopiesAreListedCutAndCopiedBackWhole()
{
    TestStoreFixture fixture(at(start));
    ClipboardStore& store = fixture.store();
    const QString text =
        QStringLiteral("start ") + QString(3'000'000, u'x') + QStringLiteral(" end");
    fixture.pasteboard().copyTextFromOtherApp(text);
    store.pollClipboard();
    // A text this long is written in the background, so it is listed only after the event loop has
    // run.
    QTRY_VERIFY(!store.isBulkOperationRunning());
    // Views follow the capture with the start of its text, as they list it.
    QCOMPARE(store.lastChange().added.value(0).isContentCut, true);
    // A later time puts the short copy first for certain, which leaves the long one at index 1
    // below.
    fixture.clock().advance(1);
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("later"));
    store.pollClipboard();

    const ClipboardItem listed = store.items().value(1);
    QVERIFY(listed.isContentCut);
    QCOMPARE(listed.content, text.left(ClipboardItem::shownContentLength));
    // What a capture adds to the list is what reading the list gives.
    QCOMPARE(store.items(), store.recentItems(ClipboardStore::publishedItemLimit));
    // The history window reads and follows the same.
    QCOMPARE(store.items(QDateTime::fromSecsSinceEpoch(qint64(start))), store.items());

    // The item passed in holds only the cut text; the store has to look up the rest before it
    // fills the pasteboard.
    store.copyToPasteboard(listed);
    QCOMPARE(fixture.pasteboard().text(), std::optional<QString>(text));
    QCOMPARE(store.withFullContent(listed)->content, text);
    QVERIFY(!store.withFullContent(listed)->isContentCut);

    store.deleteItems({listed.id});
    // With the row gone there is no full text to fetch, and the result is empty rather than the
    // cut text.
    QVERIFY(!store.withFullContent(listed));
}

void TestClipboardStoreOnDisk::searchMatchesBeyondTheShownStart_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");

    QTest::newRow("in the shown start") << "START" << true;
    QTest::newRow("past it") << "the END" << true;
    QTest::newRow("nowhere") << "absent" << false;
}

// The filler alone is shownContentLength long, so " the end" lies wholly beyond the listed part. A
// match on it shows that the search goes to the stored text when the item is cut.
void TestClipboardStoreOnDisk::searchMatchesBeyondTheShownStart()
{
    QFETCH(QString, query);
    QFETCH(bool, matches);

    TestStoreFixture fixture(at(start));
    ClipboardStore& store = fixture.store();
    store.add(QStringLiteral("start ") + QString(ClipboardItem::shownContentLength, u'x') +
              QStringLiteral(" the end"));
    const ClipboardItem listed = store.items().value(0);
    QVERIFY(listed.isContentCut);
    QCOMPARE(store.matches(listed, SearchRule::normalizedQuery(query)), matches);
}

void TestClipboardStoreOnDisk::longCopiesAreWrittenOffTheEventLoop()
{
    TestStoreFixture fixture(at(start));
    ClipboardStore& store = fixture.store();
    // Exactly the threshold length, so the limit itself already counts as long enough for the
    // background.
    const QString text(ClipboardStore::backgroundWriteLength, u'x');
    store.add(text);
    // Nothing is listed until the worker has written it and the loop hears so.
    QVERIFY(store.items().isEmpty());
    QVERIFY(store.isBulkOperationRunning());
    fixture.clock().advance(1);
    // This copy is short, yet it must queue behind the long one instead of being written at once,
    // or it would be listed before an older copy is.
    store.add(QStringLiteral("copied meanwhile"));
    QVERIFY(store.items().isEmpty());

    QTRY_VERIFY(!store.isBulkOperationRunning());
    QCOMPARE(contents(store.recentItems(10)),
             QStringList({"copied meanwhile", text.left(ClipboardItem::shownContentLength)}));
    QCOMPARE(store.items(), store.recentItems(10));
    // The long copy keeps the time of add(), although it was written after the clock had moved on.
    QCOMPARE(store.recentItems(10).at(1).createdAt, start);
    QCOMPARE(store.withFullContent(store.items().at(1))->content, text);
}

// 34 million characters took more than the 64 MB the waiting queue once
// allowed at two bytes a character.
void TestClipboardStoreOnDisk::aCopyLargerThanTheOldQueueBoundMadeDuringAnImportIsStored()
{
    TestStoreFixture fixture(at(start));
    ClipboardStore& store = fixture.store();
    const QString text =
        QStringLiteral("big ") + QString(34'000'000, u'x') + QStringLiteral(" end");
    // The promise holds the import back until the copy has been made, so the two overlap on every
    // run and not by chance of timing.
    std::promise<void> copied;
    std::shared_future<void> copiedSoon = copied.get_future().share();
    // Stays empty until the completion callback runs, so the later comparison tells apart an
    // import that never finished, one that failed and one that is done.
    std::optional<QString> imported;
    store.replaceAllItemsInBackground(
        [copiedSoon](const ClipboardStore::ReadProgress&) {
            copiedSoon.wait();
            return QList<ClipboardItem>{ClipboardItem::create(QStringLiteral("imported"), start)};
        },
        [&](const std::optional<QString>& failure) {
            imported = failure.value_or(QStringLiteral("done"));
        });

    fixture.clock().advance(1);
    store.add(text);
    copied.set_value();
    // The event loop has not run since add(), so the copy is still waiting even if the import has
    // already gone on.
    QCOMPARE(store.pendingWriteCount(), 1);
    // Two items are the imported one and the copy: the import replaces the history first and the
    // waiting copy is added after it. The long timeout allows for writing about 68 MB of UTF-16
    // text.
    QTRY_COMPARE_WITH_TIMEOUT(store.totalItemCount(), 2, 30'000);
    QTRY_VERIFY(!store.isBulkOperationRunning());

    QCOMPARE(imported, std::optional<QString>(QStringLiteral("done")));
    const ClipboardItem listed = store.items().value(0);
    QCOMPARE(listed.createdAt, start + 1);
    const std::optional<ClipboardItem> stored = store.withFullContent(listed);
    QVERIFY(stored && stored->content == text);
    // Copying it again within the duplicate window is suppressed: it was kept.
    store.add(text);
    QCOMPARE(store.pendingWriteCount(), 0);
    QTRY_VERIFY(!store.isBulkOperationRunning());
    QCOMPARE(store.totalItemCount(), 2);
}

void TestClipboardStoreOnDisk::quittingWithTheDatabaseLockedLosesNothing_data()
{
    QTest::addColumn<bool>("releasedWhileQuitting");

    QTest::newRow("lock released during the wait at quit") << true;
    QTest::newRow("lock held through the quit") << false;
}

// Two copies are waiting when the store closes. Either the lock goes in time and they reach the
// database, or they are put in a file that the next launch takes in; both ways must end with the
// same history.
void TestClipboardStoreOnDisk::quittingWithTheDatabaseLockedLosesNothing()
{
    QFETCH(bool, releasedWhileQuitting);

    TestStoreFixture fixture(at(start));
    const QString keptFile =
        QDir(fixture.paths().supportFolder).filePath(QStringLiteral("unsaved-copies.jsonl"));
    // Held by pointer so that the connection can be closed before the store is reopened.
    auto shell = std::make_unique<SQLiteDatabase>(fixture.databasePath());
    shell->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    fixture.store().add(QStringLiteral("copied while locked"));
    fixture.clock().advance(0.5);
    fixture.store().add(QStringLiteral("copied later"));
    QCOMPARE(fixture.store().pendingWriteCount(), 2);

    std::unique_ptr<QThread> releasing;
    if (releasedWhileQuitting) {
        // The other program ends its transaction a moment after the quit
        // began: within the wait at quit, beyond one statement's usual wait.
        releasing.reset(QThread::create([&shell] {
            QThread::msleep(3 * SQLiteDatabase::busyTimeoutMs);
            shell->execute(QStringLiteral("COMMIT"));
        }));
        releasing->start();
    }
    fixture.close();
    if (releasing) {
        // Joins the thread before the connection is destroyed below and before its QThread object
        // goes, as destroying a running QThread aborts the program.
        releasing->wait();
    }
    QCOMPARE(QFile::exists(keptFile), !releasedWhileQuitting);
    // Where the lock was held through the quit, closing the connection rolls its transaction back
    // and frees the database for the reopened store.
    shell.reset();

    ClipboardStore& reopened = fixture.reopen();
    const QList<ClipboardItem> stored = reopened.recentItems(10);
    QCOMPARE(contents(stored), (QStringList{"copied later", "copied while locked"}));
    QCOMPARE(stored.at(1).createdAt, start);
    QCOMPARE(stored.at(0).createdAt, start + 0.5);
    // Once its copies are in the database the file has to go, or a further launch could add them
    // again.
    QVERIFY(!QFile::exists(keptFile));
}

// Runs with a QCoreApplication: there is an event loop for retries and background results, but no
// display is needed.
QTEST_GUILESS_MAIN(TestClipboardStoreOnDisk)
#include "tst_ClipboardStoreOnDisk.moc"
