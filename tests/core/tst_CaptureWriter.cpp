// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"
#include "MemorySettings.h"
#include "StdoutCapture.h"
#include "StoreTestSupport.h"
#include "core/ClipboardStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTestSupport;
using Operation = FakeStorageEngine::Operation;

// What the store's writer does with copies it cannot write at once: they wait
// in order, a clear drops them, the quit keeps them for the next start.
class TestCaptureWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedCapturesWaitAndAreSavedInOrder();
    void clearsDropTheCopiesThatWait_data();
    void clearsDropTheCopiesThatWait();
    void editsDuringABulkJobAreCarriedOutAfterIt_data();
    void editsDuringABulkJobAreCarriedOutAfterIt();
    void copiesThatCannotBeSavedAtQuitAreRecordedAtTheNextStart();
    void aCopyThatWasNotKeptIsNotRememberedAsTheLastOne();
    void aFailedLongWriteStaysBeforeTheCopiesMadeAfterIt();
};

void TestCaptureWriter::refusedCapturesWaitAndAreSavedInOrder()
{
    FakeStoreFixture fixture(at(start));
    ClipboardStore& store = fixture.store();
    // Counts changes of the problem, not refused copies.
    QSignalSpy problemChanged(&store, &ClipboardStore::savingProblemChanged);
    const QString diskFull = QStringLiteral("database or disk is full");
    fixture.engine().failOn(Operation::insert, diskFull);

    copyAndPoll(fixture, QStringLiteral("first"));
    fixture.clock().advance(5);
    copyAndPoll(fixture, QStringLiteral("second"));

    QVERIFY(fixture.engine().rows().isEmpty());
    QCOMPARE(store.savingProblem(), std::optional<QString>(diskFull));
    QCOMPARE(store.pendingWriteCount(), 2);
    // The second refusal has the same cause, so it adds no signal.
    QCOMPARE(problemChanged.size(), 1);

    // A minute passes before anything is written. The rows must still carry the times of the
    // copies, start and start + 5, and not start + 65.
    fixture.clock().advance(60);
    fixture.engine().failNothing();
    // Nothing here asks for another attempt; the writer has to retry by itself within the 5
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.engine().rows().size(), 2, 5000);
    // items() lists the newest first, while the engine's rows stay in the order they were written.
    QCOMPARE(contents(store.items()), QStringList({"second", "first"}));
    QCOMPARE(fixture.engine().rows().at(0).content, QStringLiteral("first"));
    QCOMPARE(fixture.engine().rows().at(0).createdAt, start);
    QCOMPARE(fixture.engine().rows().at(1).createdAt, start + 5);
    QVERIFY(!store.savingProblem());
    QCOMPARE(store.pendingWriteCount(), 0);
    // The second signal tells that the problem is gone.
    QCOMPARE(problemChanged.size(), 2);

    // A capture made while others wait is written after them, never before.
    fixture.engine().failOn(Operation::insert, diskFull);
    copyAndPoll(fixture, QStringLiteral("third"));
    fixture.engine().failNothing();
    fixture.clock().advance(1);
    // No event loop turns between this poll and the check, so the poll itself has to write the
    // waiting "third" before "fourth".
    copyAndPoll(fixture, QStringLiteral("fourth"));
    QCOMPARE(contents(fixture.engine().rows()),
             QStringList({"first", "second", "third", "fourth"}));
}

void TestCaptureWriter::clearsDropTheCopiesThatWait_data()
{
    QTest::addColumn<StoreAction>("clear");
    QTest::addColumn<bool>("inBackground");
    // Each clear is tried both as a direct call and as a background job, and both must leave the
    // same rows.
    QTest::addColumn<QStringList>("stored");

    // stored lists the engine's rows after the clear and one more copy.
    QTest::newRow("clear all") << StoreAction::clearAll << false << QStringList{"after"};
    QTest::newRow("clear all in the background")
        << StoreAction::clearAll << true << QStringList{"after"};
    // Clearing today spares the waiting copy of the day before, which is then written ahead of
    // "after".
    QTest::newRow("clear today") << StoreAction::clearToday << false
                                 << QStringList{"yesterday", "after"};
    QTest::newRow("clear today in the background")
        << StoreAction::clearToday << true << QStringList{"yesterday", "after"};
}

// A secret copied while the disk was full must not come back after the
// history was deleted.
void TestCaptureWriter::clearsDropTheCopiesThatWait()
{
    QFETCH(StoreAction, clear);
    QFETCH(bool, inBackground);
    QFETCH(QStringList, stored);

    // QDateTime takes this as local time, so the day changes at local midnight in any time zone:
    // 22:00 plus 12 hours is 10:00 on the next day, and the two copies fall on different days.
    const double evening = QDateTime(QDate(2024, 3, 5), QTime(22, 0)).toSecsSinceEpoch();
    FakeStoreFixture fixture(at(evening));
    ClipboardStore& store = fixture.store();
    fixture.engine().failOn(Operation::insert, QStringLiteral("database or disk is full"));
    copyAndPoll(fixture, QStringLiteral("yesterday"));
    fixture.clock().advance(12 * 3600);
    copyAndPoll(fixture, QStringLiteral("secret of today"));
    QCOMPARE(store.pendingWriteCount(), 2);
    // Inserts work again before the clear, so a copy that the clear did not drop would be written
    // and show up in the rows.
    fixture.engine().failNothing();

    if (inBackground) {
        const ClipboardStore::BulkFinished finished = [](const std::optional<QString>&) {
        };
        if (clear == StoreAction::clearAll) {
            store.clearAllInBackground(finished);
        } else {
            store.clearTodayInBackground(finished);
        }
        // The background clear returns before it is done; the next copy is made after it has
        // ended.
        QTRY_VERIFY(!store.isBulkOperationRunning());
    } else {
        perform(clear, fixture);
    }
    fixture.clock().advance(1);
    copyAndPoll(fixture, QStringLiteral("after"));

    QCOMPARE(contents(fixture.engine().rows()), stored);
    QCOMPARE(store.pendingWriteCount(), 0);
}

void TestCaptureWriter::editsDuringABulkJobAreCarriedOutAfterIt_data()
{
    QTest::addColumn<StoreAction>("action");
    // The engine call that the action must lead to, counted during and after the job.
    QTest::addColumn<Operation>("operation");

    QTest::newRow("delete") << StoreAction::deleteKept << Operation::deleteItems;
    QTest::newRow("mask") << StoreAction::markKept << Operation::updateSensitivity;
    QTest::newRow("clear today") << StoreAction::clearToday << Operation::clearItemsForToday;
}

void TestCaptureWriter::editsDuringABulkJobAreCarriedOutAfterIt()
{
    QFETCH(StoreAction, action);
    QFETCH(Operation, operation);

    FakeStoreFixture fixture(twoItemHistory());
    ClipboardStore& store = fixture.store();
    std::optional<QString> exported;
    // The export does nothing with the items; it is there to keep a bulk job running while the
    // edit is made.
    store.exportAllItemsInBackground([](const ClipboardStore::ItemSource&) {},
                                     [&](const std::optional<QString>& failure) {
                                         // No failure becomes "done", so an empty exported still
                                         // means that the callback has not run.
                                         exported = failure.value_or(QStringLiteral("done"));
                                     });
    QVERIFY(store.isBulkOperationRunning());
    // Forgets the calls made so far, so the counts below belong to the edit.
    fixture.engine().clearCalls();

    perform(action, fixture);
    // The edit has been accepted but must not touch the engine while the job runs.
    QCOMPARE(fixture.engine().callCount(operation), 0);

    QTRY_VERIFY(!store.isBulkOperationRunning());
    QCOMPARE(exported, std::optional<QString>(QStringLiteral("done")));
    // Carried out exactly once: neither lost nor repeated.
    QCOMPARE(fixture.engine().callCount(operation), 1);
    QCOMPARE(store.items(), store.recentItems(200));
}

void TestCaptureWriter::copiesThatCannotBeSavedAtQuitAreRecordedAtTheNextStart()
{
    QTemporaryDir root;
    const ClipboardStorePaths paths = ClipboardStorePaths::inDataFolder(root.path());
    // With monitoring not started, the copies come from the direct calls below.
    MemorySettings settings({{"startMonitoringImmediately", false}});
    FakePasteboard pasteboard;
    ManualClock clock(start);
    QList<ClipboardItem> rows;
    const QString locked = QStringLiteral("database is locked");
    // Builds the function with which a store opens its engine. failing is captured by value
    // because the parameter is gone when the store calls that function; clock, rows and locked
    // outlive both stores and are captured by reference.
    const auto openWith = [&](bool failing) {
        return [&, failing](const QString&, const std::optional<QString>&) {
            auto engine = std::make_unique<FakeStorageEngine>(clock, rows);
            if (failing) {
                engine->failOn(Operation::insert, locked);
            }
            return std::unique_ptr<ClipboardStorageEngine>(std::move(engine));
        };
    };

    // The length 6 is given because the data holds a zero byte; without it the array would end
    // after the 4 bytes before that zero. The digest stays empty for now.
    ClipboardImage picture{QStringLiteral("image/png"),    2, 1, QByteArray("\x89PNG\0\xff", 6),
                           QByteArrayLiteral("thumbnail"), {}};
    StdoutCapture quitting;
    {
        // The end of this scope plays the quit: the store's destruction has to put the waiting
        // copies into the file.
        ClipboardStore store(settings.settings(), pasteboard, clock, paths, openWith(true));
        store.add(QStringLiteral("first"));
        // Quarter seconds, so that the checks below show that fractions of the creation time
        // survive the file.
        clock.advance(0.25);
        store.add(QStringLiteral("second"));
        // A picture is kept too, thumbnail and all.
        clock.advance(0.25);
        pasteboard.copyImageFromOtherApp(picture);
        store.pollClipboard();
        QCOMPARE(store.pendingWriteCount(), 3);
    }
    const QString file = QDir(paths.supportFolder).filePath(QStringLiteral("unsaved-copies.jsonl"));
    // The message gives the number of copies, the cause and the file, and is printed by the time
    // the store is gone.
    QCOMPARE(quitting.finish(),
             QStringLiteral("[Wrenfold] Kept 3 copies that could not be saved (database is "
                            "locked) in %1, to be recorded at the next start\n")
                 .arg(file));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The file holds what the user copied, so its owner may read and write it and nobody else may
    // do anything. Other flags that Qt may report, such as ReadUser, fall outside the mask.
    QCOMPARE(QFile::permissions(file) & (others | QFile::ReadOwner | QFile::WriteOwner),
             QFile::ReadOwner | QFile::WriteOwner);

    // Started before the second store, whose constructor already records the copies and prints the
    // message.
    StdoutCapture starting;
    // The later start must not show in the recorded times, which are checked against the first
    // run.
    clock.advance(60);
    ClipboardStore store(settings.settings(), pasteboard, clock, paths, openWith(false));
    QCOMPARE(starting.finish(),
             QStringLiteral("[Wrenfold] Recorded 3 copies kept from the last run\n"));
    const QList<ClipboardItem> recorded = store.recentItems(10);
    // A picture has no text of its own; its content is a label made from its size and format.
    QCOMPARE(contents(recorded),
             (QStringList{QStringLiteral("Image 2 \u00D7 1 (PNG)"), "second", "first"}));
    QCOMPARE(recorded.at(0).createdAt, start + 0.5);
    QCOMPARE(recorded.at(1).createdAt, start + 0.25);
    QCOMPARE(recorded.at(2).createdAt, start);
    // The store works out the digest of the picture, so the expected value needs it before the two
    // can be compared.
    picture.digest = QCryptographicHash::hash(picture.data, QCryptographicHash::Sha256);
    QCOMPARE(store.loadImage(recorded.at(0).id), std::optional<ClipboardImage>(picture));
    // If the file stayed, the next start would record the same copies again.
    QVERIFY(!QFile::exists(file));
}

// Only a copy that was kept counts for the duplicate rule: one refused because
// a thousand copies wait can be copied again and is then recorded.
void TestCaptureWriter::aCopyThatWasNotKeptIsNotRememberedAsTheLastOne()
{
    // A repeat of the last copy within 60 seconds is dropped. The second "refused" comes 1 second
    // after the first by this clock, so it would be lost if the first had been remembered.
    FakeStoreFixture fixture(at(start, {{"captureMode", "suppressConsecutiveDuplicates"},
                                        {"duplicateSuppressionWindow", 60}}));
    ClipboardStore& store = fixture.store();
    fixture.engine().failOn(Operation::insert, QStringLiteral("database or disk is full"));
    for (int i = 0; i < 1000; ++i) {
        // Runs from "copy 0000" to "copy 0999"; each text differs from the one before, so the
        // duplicate rule drops none and all 1000 wait.
        store.add(QStringLiteral("copy %1").arg(i, 4, 10, QChar(u'0')));
    }
    QCOMPARE(store.pendingWriteCount(), 1000);

    StdoutCapture capture;
    store.add(QStringLiteral("refused"));
    // Both sizes round to 0.0 MB: the refused text has 7 characters, the waiting ones 1000 times
    // 9.
    QCOMPARE(capture.finish(), QStringLiteral("[Wrenfold] Not saving a copy of 0.0 MB: 1000 copies "
                                              "(0.0 MB) already wait to be saved\n"));
    fixture.engine().failNothing();
    // The queue has to empty first, or the next copy would be refused for its length again.
    QTRY_COMPARE_WITH_TIMEOUT(store.pendingWriteCount(), 0, 5000);
    fixture.clock().advance(1);
    store.add(QStringLiteral("refused"));

    // The 1000 copies that waited and the one made again; the refused first attempt left no row.
    QCOMPARE(fixture.engine().rows().size(), 1001);
    QCOMPARE(fixture.engine().rows().last().content, QStringLiteral("refused"));
}

void TestCaptureWriter::aFailedLongWriteStaysBeforeTheCopiesMadeAfterIt()
{
    FakeStoreFixture fixture(at(start));
    ClipboardStore& store = fixture.store();
    auto worker = std::make_unique<FakeStorageEngine>(fixture.clock());
    // The worker is handed over below, but the object stays where it is, so this reference can
    // still steer it and read its rows.
    FakeStorageEngine& onWorker = *worker;
    const QString diskFull = QStringLiteral("database or disk is full");
    // The failure is set on the worker's engine alone; the fixture's own engine could still
    // insert.
    onWorker.failOn(Operation::insert, diskFull);
    fixture.engine().offerWorkerConnection(std::move(worker));

    // A text of exactly this length is already written as a background job, which is why the store
    // is busy right after the call.
    store.add(QString(ClipboardStore::backgroundWriteLength, u'x'));
    QVERIFY(store.isBulkOperationRunning());
    fixture.clock().advance(1);
    // Short enough to be written at once, but the long copy before it is not finished, so it has
    // to wait behind it.
    store.add(QStringLiteral("later"));
    QTRY_VERIFY(!store.isBulkOperationRunning());
    // The failed long copy has gone back to waiting, together with "later".
    QCOMPARE(store.pendingWriteCount(), 2);
    QCOMPARE(store.savingProblem(), std::optional<QString>(diskFull));

    // The worker is idle: its engine can be told to work again.
    onWorker.failNothing();
    QTRY_COMPARE_WITH_TIMEOUT(store.pendingWriteCount(), 0, 5000);
    QTRY_VERIFY(!store.isBulkOperationRunning());
    // Both copies were written on the worker: the short one followed the long one there instead of
    // overtaking it on the other engine.
    QCOMPARE(onWorker.rows().size(), 2);
    // The long copy is recognised by its time, start; "later" was made a second after it.
    QCOMPARE(onWorker.rows().at(0).createdAt, start);
    QCOMPARE(onWorker.rows().at(1).content, QStringLiteral("later"));
    QCOMPARE(contents(store.items()).value(0), QStringLiteral("later"));
}

// Timers and the QTRY macros need an event loop but no windows, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestCaptureWriter)
#include "tst_CaptureWriter.moc"
