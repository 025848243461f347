// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"
#include "StdoutCapture.h"
#include "StoreTestSupport.h"
#include "core/ClipboardStore.h"
#include "core/StorageError.h"
#include "settings/AppSettings.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace StoreTestSupport;
using Operation = FakeStorageEngine::Operation;

// Drives a ClipboardStore through a fake storage engine, pasteboard and clock, and checks what it
// records, publishes and signals. Each test builds its own FakeStoreFixture, so no history or
// setting carries over from one test to the next. The usual path is a copy on the fake pasteboard,
// a direct pollClipboard() call, then a look at the engine's rows and at the store's published
// items, which can differ after a failure. Time comes from the fake clock, except in the two tests
// that wait for the store's real QTimer. Tests that compare exact engine calls or signals start
// recording after the fixture is built, because opening the store already uses the engine.
class TestClipboardStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name, which then runs once per row, so both names
    // must change together.
    void duplicateRule_data();
    void duplicateRule();
    void storesTrimmedTextAndSkipsBlankCopies_data();
    void storesTrimmedTextAndSkipsBlankCopies();
    void textOnClipboardAtStartIsNeverRecorded();
    void nonTextAndSecretContentIsConsumed();
    void copyBackIsNotRecordedButTheNextCopyIs();
    void pausedMonitoringRecordsOnlyTheLatestText();
    void clipboardOutlivesItsOwner_data();
    void clipboardOutlivesItsOwner();
    void timerPollsEveryEightHundredMilliseconds();
    void notifiedChangeArmsOneTickOfTheCadence();
    void loweringRetentionPurgesAtOnce();
    void replaceAllItemsSortsStablyAndPurges();
    void publishedItemsAreTheNewestTwoHundred();
    void operationsRefreshOrDoNothing_data();
    void operationsRefreshOrDoNothing();
    void writeFailuresAreAbsorbed_data();
    void writeFailuresAreAbsorbed();
    void readFailuresGiveEmptyResults();
    void failedRefreshEmptiesItemsUntilTheNextGoodOne();
    void storeOpensWhenEveryOperationFails();
    void copiesOverTheLargestItemAreNotRecorded_data();
    void copiesOverTheLargestItemAreNotRecorded();
    void changesAreFollowedWithoutReadingTheListAgain();
};

// Each row gives the copies, the clock offset of each copy in seconds, and the texts that must end
// up in the engine, oldest first. The copies and secondsAfterStart lists must be equally long,
// since the test walks them by one index.
void TestClipboardStore::duplicateRule_data()
{
    QTest::addColumn<QString>("captureMode");
    QTest::addColumn<int>("window");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QList<double>>("secondsAfterStart");
    QTest::addColumn<QStringList>("recorded");

    const QString suppress = QStringLiteral("suppressConsecutiveDuplicates");
    const QString everyCopy = QStringLiteral("recordEveryCopy");

    QTest::newRow("again at 14 s is dropped")
        << suppress << 15 << QStringList{"a", "a"} << QList<double>{0, 14} << QStringList{"a"};
    // The window is half-open: a repeat is dropped while the elapsed time is less than 15. 14 and
    // 14.999 are inside, 15 is already outside.
    QTest::newRow("again at 15 s is recorded (not less than 15)")
        << suppress << 15 << QStringList{"a", "a"} << QList<double>{0, 15} << QStringList{"a", "a"};
    QTest::newRow("again at 14.999 s is dropped")
        << suppress << 15 << QStringList{"a", "a"} << QList<double>{0, 14.999} << QStringList{"a"};
    // Time is measured from the last recorded copy. At 20 s the recorded one is 20 s old, so the
    // text is recorded again. Were the dropped copy at 10 s the reference, just 10 s would have
    // passed and the third copy would be lost.
    QTest::newRow("a dropped copy does not extend the window")
        << suppress << 15 << QStringList{"a", "a", "a"} << QList<double>{0, 10, 20}
        << QStringList{"a", "a"};
    // Only the latest recorded text is compared. The second A comes 2 s after the first, well
    // inside the window, but B stands between them.
    QTest::newRow("A B A is recorded three times")
        << suppress << 15 << QStringList{"A", "B", "A"} << QList<double>{0, 1, 2}
        << QStringList{"A", "B", "A"};
    // Comparison happens on trimmed text: " word" and "word " both become "word", so the second is
    // a repeat.
    QTest::newRow("leading and trailing blanks count as the same text")
        << suppress << 15 << QStringList{" word", "word "} << QList<double>{0, 5}
        << QStringList{"word"};
    QTest::newRow("letter case makes a different text")
        << suppress << 15 << QStringList{"Word", "word"} << QList<double>{0, 5}
        << QStringList{"Word", "word"};
    // A window of 0 leaves no elapsed time that is less than the window, so suppression is off
    // even in the suppressing mode.
    QTest::newRow("window off records every copy")
        << suppress << 0 << QStringList{"a", "a"} << QList<double>{0, 1} << QStringList{"a", "a"};
    QTest::newRow("record every copy ignores the window")
        << everyCopy << 60 << QStringList{"a", "a"} << QList<double>{0, 1} << QStringList{"a", "a"};
    QTest::newRow("30 s window drops at 29 s") << suppress << 30 << QStringList{"a", "a", "a"}
                                               << QList<double>{0, 29, 30} << QStringList{"a", "a"};
    QTest::newRow("60 s window drops at 59 s") << suppress << 60 << QStringList{"a", "a", "a"}
                                               << QList<double>{0, 59, 60} << QStringList{"a", "a"};
    // The elapsed time here is -3600 s, which is less than 15, so the repeat is dropped. Treating
    // a negative difference as expired would record it twice.
    QTest::newRow("clock set back counts as within the window")
        << suppress << 15 << QStringList{"a", "a"} << QList<double>{0, -3600} << QStringList{"a"};
    // A blank copy is skipped without becoming the reference for the next comparison, so the copy
    // at 10 s is still measured against the one at 0 s.
    QTest::newRow("a blank copy in between does not end the run")
        << suppress << 15 << QStringList{"a", " \t\n", "a"} << QList<double>{0, 5, 10}
        << QStringList{"a"};
    QTest::newRow("first copy after start is never suppressed")
        << suppress << 60 << QStringList{"a"} << QList<double>{0} << QStringList{"a"};
    // Long texts are compared without being kept.
    const QString longText(5000, u'a');
    // Same length and same first 4999 characters, with a difference in the last one alone. A
    // comparison by length or by a leading part would wrongly take it for a repeat.
    const QString otherLongText = QString(4999, u'a') + u'b';
    QTest::newRow("a long text again is dropped")
        << suppress << 15 << QStringList{longText, longText} << QList<double>{0, 5}
        << QStringList{longText};
    QTest::newRow("a long text of the same length that differs is recorded")
        << suppress << 15 << QStringList{longText, otherLongText} << QList<double>{0, 5}
        << QStringList{longText, otherLongText};
}

// Plays the copies one by one at their given times and compares the stored rows in insertion
// order.
void TestClipboardStore::duplicateRule()
{
    QFETCH(QString, captureMode);
    QFETCH(int, window);
    QFETCH(QStringList, copies);
    QFETCH(QList<double>, secondsAfterStart);
    QFETCH(QStringList, recorded);

    FakeStoreFixture fixture(
        at(start, {{"captureMode", captureMode}, {"duplicateSuppressionWindow", window}}));
    for (qsizetype i = 0; i < copies.size(); ++i) {
        // The offset is absolute, counted from start and not from the previous copy. Setting the
        // clock instead of advancing it is what lets a row move time backwards.
        fixture.clock().set(start + secondsAfterStart[i]);
        // Polling after each copy matters: the clipboard holds one content at a time, so a second
        // copy before the poll would replace the first unseen.
        copyAndPoll(fixture, copies[i]);
    }

    QCOMPARE(contents(fixture.engine().rows()), recorded);
}

// Each row pairs a raw copied text with the rows it must leave behind. An empty list means the
// copy is skipped entirely.
void TestClipboardStore::storesTrimmedTextAndSkipsBlankCopies_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QStringList>("recorded");

    QTest::newRow("spaces before, line break after") << "  word\n" << QStringList{"word"};
    // Trimming touches the two ends alone: the tabs go, while the double space and the CR LF
    // inside stay exactly as copied.
    QTest::newRow("inner white space is kept") << "\ta  b\r\nc\t" << QStringList{"a  b\r\nc"};
    QTest::newRow("unicode separators and NEL")
        << QStringLiteral("\u2028\u00A0\u3000word\u0085\u2029\u202F") << QStringList{"word"};
    // Unicode does not class U+200B as white space, so it survives trimming and such a text would
    // not count as blank.
    QTest::newRow("zero-width space is not white space")
        << QStringLiteral("\u200Bword") << QStringList{QStringLiteral("\u200Bword")};
    QTest::newRow("only blanks and line breaks") << " \t\r\n \u00A0" << QStringList{};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestClipboardStore::storesTrimmedTextAndSkipsBlankCopies()
{
    QFETCH(QString, copied);
    QFETCH(QStringList, recorded);

    FakeStoreFixture fixture(at(start));
    // Opening the store has already loaded the list, so the count is taken here and compared later
    // instead of being expected to be zero.
    const qsizetype refreshesBefore = fixture.engine().callCount(Operation::loadRecentItems);
    copyAndPoll(fixture, copied);

    QCOMPARE(contents(fixture.engine().rows()), recorded);
    QCOMPARE(contents(fixture.store().items()), recorded);
    if (recorded.isEmpty()) {
        // Nothing changes at all: no write, no purge, no reload.
        QCOMPARE(fixture.engine().callCount(Operation::loadRecentItems), refreshesBefore);
        QCOMPARE(fixture.engine().callCount(Operation::insert), 0);
    } else {
        // The creation time must be the fake clock's time, and a plain copy starts out as not
        // sensitive.
        QCOMPARE(fixture.engine().rows().first().createdAt, start);
        QCOMPARE(fixture.engine().rows().first().isSensitive, false);
    }
}

// Text that was there before the store opened belongs to no copy the store has seen. It must stay
// out of the history on the first poll and on later ones, without blocking the next real copy.
void TestClipboardStore::textOnClipboardAtStartIsNeverRecorded()
{
    FakeStoreFixture::FakeOptions options = at(start);
    options.clipboardText = QStringLiteral("copied before start");
    FakeStoreFixture fixture(options);

    fixture.store().pollClipboard();
    fixture.store().pollClipboard();
    QVERIFY(fixture.engine().rows().isEmpty());

    copyAndPoll(fixture, QStringLiteral("copied after start"));
    QCOMPARE(contents(fixture.engine().rows()), QStringList{"copied after start"});
}

// Content that may not be recorded still counts as a handled change. If it stayed pending, a later
// poll could look at it again; if it blocked the store, the copy named "after" would be missing.
void TestClipboardStore::nonTextAndSecretContentIsConsumed()
{
    FakeStoreFixture fixture(at(start));
    copyAndPoll(fixture, QStringLiteral("before"));

    fixture.pasteboard().copyNonTextFromOtherApp();
    fixture.store().pollClipboard();
    fixture.pasteboard().copySecretFromOtherApp(QStringLiteral("hunter2"));
    fixture.store().pollClipboard();
    // This poll has no new change in front of it, so it shows that the secret is not picked up
    // late.
    fixture.store().pollClipboard();
    QCOMPARE(contents(fixture.engine().rows()), QStringList{"before"});

    fixture.clock().advance(1);
    copyAndPoll(fixture, QStringLiteral("after"));
    QCOMPARE(contents(fixture.engine().rows()), (QStringList{"before", "after"}));
}

// Putting an item back on the clipboard changes the clipboard too, and the store must recognise
// that change as its own while still noticing the next one from another application.
void TestClipboardStore::copyBackIsNotRecordedButTheNextCopyIs()
{
    // With recordEveryCopy, duplicate suppression cannot hide a failure: if "first" is not
    // recorded again, it is because the store knew its own write.
    FakeStoreFixture fixture(at(start, {{"captureMode", "recordEveryCopy"}}));
    copyAndPoll(fixture, QStringLiteral("first"));
    fixture.clock().advance(100);
    copyAndPoll(fixture, QStringLiteral("second"));
    // Published items run newest first, so last() is the older "first". It is held by value, which
    // makes the later comparison one against its state before the copy back.
    const ClipboardItem first = fixture.store().items().last();

    fixture.clock().advance(100);
    fixture.store().copyToPasteboard(first);
    QCOMPARE(fixture.pasteboard().writesByApp(), 1);
    QCOMPARE(fixture.pasteboard().text(), std::optional<QString>(QStringLiteral("first")));
    fixture.store().pollClipboard();
    QCOMPARE(fixture.engine().rows().size(), 2);
    // Copying back leaves the item's place in history alone.
    QCOMPARE(fixture.store().items().last(), first);

    copyAndPoll(fixture, QStringLiteral("from another app"));
    QCOMPARE(contents(fixture.store().items()),
             (QStringList{"from another app", "second", "first"}));
}

// Changing the setting at run time stops and starts monitoring. Copies made in between are lost
// except for what the clipboard still holds on resuming, here "three".
void TestClipboardStore::pausedMonitoringRecordsOnlyTheLatestText()
{
    FakeStoreFixture fixture(at(start, {{"startMonitoringImmediately", true}}));
    ClipboardStore& store = fixture.store();
    QVERIFY(store.isMonitoring());

    fixture.settings().setStartMonitoringImmediately(false);
    QVERIFY(!store.isMonitoring());
    QVERIFY(store.findChildren<QTimer*>().isEmpty());
    for (const char* text : {"one", "two", "three"}) {
        fixture.clock().advance(1);
        fixture.pasteboard().copyTextFromOtherApp(QString::fromLatin1(text));
    }

    fixture.settings().setStartMonitoringImmediately(true);
    QVERIFY(store.isMonitoring());
    // Monitoring is already on, so this extra call must change nothing. A second timer would be a
    // second child of the store, which the next line would count.
    store.startMonitoring();
    QCOMPARE(store.findChildren<QTimer*>().size(), 1);
    // What the first tick after resuming does.
    store.pollClipboard();
    // A repeated poll without a new change must not record "three" a second time.
    store.pollClipboard();
    QCOMPARE(contents(fixture.engine().rows()), QStringList{"three"});
}

// The last thing that happens to the clipboard before the owning application goes away. Each value
// selects one branch of the switch in clipboardOutlivesItsOwner().
enum class LastCopy
{
    text,
    textNotPolledYet,
    repeatWithinWindow,
    secretAfterText,
    imageAfterText,
    overLargestItemAfterText,
    textWhilePaused,
};
// Makes the enum known to Qt's meta-type system, through which addColumn and QFETCH pass values of
// the table.
Q_DECLARE_METATYPE(LastCopy)

void TestClipboardStore::clipboardOutlivesItsOwner_data()
{
    // In each row, served is the text the clipboard must offer after its owner has left, with
    // nullopt for no text, and recorded is the complete history at the end.
    QTest::addColumn<LastCopy>("lastCopy");
    QTest::addColumn<std::optional<QString>>("served");
    QTest::addColumn<QStringList>("recorded");

    const std::optional<QString> none;
    const auto text = [](const char* value) {
        return std::optional<QString>(value);
    };
    // The two columns differ on purpose: the clipboard gets back the text with its blanks and line
    // break, while the history keeps the trimmed form.
    QTest::newRow("recorded text, served as copied")
        << LastCopy::text << text("  kept \n") << QStringList{"kept"};
    // The text was never polled while its owner was there, yet it must be both served and
    // recorded, and recorded once, even though another poll follows.
    QTest::newRow("owner left before the poll")
        << LastCopy::textNotPolledYet << text("late") << QStringList{"kept", "late"};
    // Dropping the repeat from the history must not drop it from the clipboard: the text is still
    // what the user copied last.
    QTest::newRow("repeat the history already holds")
        << LastCopy::repeatWithinWindow << text("kept") << QStringList{"kept"};
    QTest::newRow("secret is never served")
        << LastCopy::secretAfterText << none << QStringList{"kept"};
    // The recorded name is built from the image's width 2, height 1 and type image/png. Serving
    // "kept" here would bring back a text that the image had already replaced.
    QTest::newRow("image is recorded, then neither served nor replaced by older text")
        << LastCopy::imageAfterText << none
        << QStringList{"kept", QStringLiteral("Image 2 \u00D7 1 (PNG)")};
    QTest::newRow("text over the largest item is not served")
        << LastCopy::overLargestItemAfterText << none << QStringList{"kept"};
    QTest::newRow("paused capture takes nothing over")
        << LastCopy::textWhilePaused << none << QStringList{"kept"};
}

// Records a first text, applies the row's last event, then lets the clipboard's owner leave and
// checks what is offered and what was stored.
void TestClipboardStore::clipboardOutlivesItsOwner()
{
    QFETCH(LastCopy, lastCopy);
    QFETCH(std::optional<QString>, served);
    QFETCH(QStringList, recorded);

    FakeStoreFixture fixture(
        at(start, {{"startMonitoringImmediately", true}, {"maximumItemSizeMegabytes", 1}}));
    FakePasteboard& pasteboard = fixture.pasteboard();
    // Only the first row needs surrounding blanks, to tell the copied form from the trimmed one.
    // The other rows look at different rules and use the plain word.
    copyAndPoll(fixture,
                lastCopy == LastCopy::text ? QStringLiteral("  kept \n") : QStringLiteral("kept"));
    fixture.clock().advance(1);
    switch (lastCopy) {
    case LastCopy::text:
        break;
    case LastCopy::textNotPolledYet:
        pasteboard.copyTextFromOtherApp(QStringLiteral("late"));
        break;
    case LastCopy::repeatWithinWindow:
        copyAndPoll(fixture, QStringLiteral("kept"));
        break;
    case LastCopy::secretAfterText:
        pasteboard.copySecretFromOtherApp(QStringLiteral("hunter2"));
        fixture.store().pollClipboard();
        break;
    case LastCopy::imageAfterText:
        pasteboard.copyImageFromOtherApp(
            ClipboardImage{QStringLiteral("image/png"), 2, 1, QByteArrayLiteral("png"), {}, {}});
        fixture.store().pollClipboard();
        break;
    case LastCopy::overLargestItemAfterText:
        // The limit of 1 MB is 1,000,000 bytes, and this text of one-byte characters is a single
        // byte above it.
        copyAndPoll(fixture, QString(1'000'001, u'x'));
        break;
    case LastCopy::textWhilePaused:
        fixture.settings().setStartMonitoringImmediately(false);
        break;
    }

    pasteboard.ownerLeaves();
    QCOMPARE(pasteboard.text(), served);
    // Counting writes shows that the text came from the store taking over, once, and that in the
    // rows without served text it did not touch the clipboard at all.
    QCOMPARE(pasteboard.writesByApp(), served ? 1 : 0);
    // Taking the clipboard over is a write of ours: it is never recorded again.
    fixture.clock().advance(1);
    fixture.store().pollClipboard();
    QCOMPARE(contents(fixture.engine().rows()), recorded);
}

// Checks the timer's settings and then lets it run for real, with no direct poll, so that the link
// from timer to recording is covered as well.
void TestClipboardStore::timerPollsEveryEightHundredMilliseconds()
{
    FakeStoreFixture fixture(at(start, {{"startMonitoringImmediately", true}}));
    const QList<QTimer*> timers = fixture.store().findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first()->interval(), ClipboardStore::pollIntervalMs);
    QCOMPARE(timers.first()->timerType(), Qt::PreciseTimer);
    QCOMPARE(ClipboardStore::pollIntervalMs, 800);

    QSignalSpy changed(&fixture.store(), &ClipboardStore::itemsChanged);
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("picked up by the timer"));
    // Runs the event loop until the signal arrives. The 5 s are an upper limit with ample room
    // above the 800 ms interval, so a slow machine does not fail the test.
    QVERIFY(changed.wait(5000));
    QCOMPARE(contents(fixture.engine().rows()), QStringList{"picked up by the timer"});

    fixture.store().stopMonitoring();
    QVERIFY(!fixture.store().isMonitoring());
    // The timer must be gone as soon as stopMonitoring() returns, since no event loop runs in
    // between that could carry out a deferred delete.
    QVERIFY(fixture.store().findChildren<QTimer*>().isEmpty());
}

// When the clipboard reports its changes, the timer rests until a change arrives and then runs for
// one tick. Recording still waits for that tick instead of happening inside the notification.
void TestClipboardStore::notifiedChangeArmsOneTickOfTheCadence()
{
    FakeStoreFixture::FakeOptions options = at(start, {{"startMonitoringImmediately", true}});
    options.clipboardNotifies = true;
    FakeStoreFixture fixture(options);
    ClipboardStore& store = fixture.store();
    QVERIFY(store.isMonitoring());
    const QList<QTimer*> timers = store.findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QTimer* timer = timers.first();
    // Nothing changes, so nothing is armed.
    QVERIFY(!timer->isActive());

    QSignalSpy changed(&store, &ClipboardStore::itemsChanged);
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("first"));
    QVERIFY(timer->isActive());
    QVERIFY(timer->remainingTime() <= ClipboardStore::pollIntervalMs);
    // The notification has armed the timer but must not have recorded anything yet. This check
    // relies on no event loop having run since the copy.
    QVERIFY(fixture.engine().rows().isEmpty());
    // More changes before the tick are taken together, at that one tick.
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("second"));
    QVERIFY(changed.wait(5000));
    QCOMPARE(contents(fixture.engine().rows()), QStringList{"second"});
    // After the tick the timer is idle again; another change is needed to arm it.
    QVERIFY(!timer->isActive());

    store.stopMonitoring();
    // With monitoring stopped, a reported change must not create or arm a timer again.
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("while off"));
    QVERIFY(store.findChildren<QTimer*>().isEmpty());
}

// The rows sit close to both sides of the new limit: at seven days, the 6.9-day item stays and the
// 7.1-day item goes. With 366 days at the start, all four survive the opening of the store.
void TestClipboardStore::loweringRetentionPurgesAtOnce()
{
    FakeStoreFixture::FakeOptions options = at(start, {{"retentionPeriod", 366}});
    options.rows = {ClipboardItem::create("3 days", start - 3 * day),
                    ClipboardItem::create("6.9 days", start - 6.9 * day),
                    ClipboardItem::create("7.1 days", start - 7.1 * day),
                    ClipboardItem::create("300 days", start - 300 * day)};
    FakeStoreFixture fixture(options);
    QCOMPARE(fixture.store().items().size(), 4);
    QSignalSpy changed(&fixture.store(), &ClipboardStore::itemsChanged);

    fixture.settings().setRetentionPeriod(RetentionPeriod::oneWeek);
    QCOMPARE(fixture.engine().purgeRetentionDays().last(), 7);
    QCOMPARE(contents(fixture.store().items()), (QStringList{"3 days", "6.9 days"}));
    // The purge and the reload together must reach listeners as a single change.
    QCOMPARE(changed.size(), 1);

    // The same value again is not a change; raising the period deletes nothing.
    const qsizetype purgesBefore = fixture.engine().purgeRetentionDays().size();
    fixture.settings().setRetentionPeriod(RetentionPeriod::oneWeek);
    QCOMPARE(fixture.engine().purgeRetentionDays().size(), purgesBefore);
    // Raising the period does call the purge, now with 366 days, but brings nothing back: the two
    // items removed earlier stay deleted.
    fixture.settings().setRetentionPeriod(RetentionPeriod::twelveMonths);
    QCOMPARE(fixture.engine().purgeRetentionDays().last(), 366);
    QCOMPARE(fixture.store().items().size(), 2);
}

// Replacing the history covers three rules at once: the old rows disappear, the new ones are
// sorted newest first, and the retention period applies to imported items too.
void TestClipboardStore::replaceAllItemsSortsStablyAndPurges()
{
    FakeStoreFixture::FakeOptions options = at(start, {{"retentionPeriod", 7}});
    options.rows = {ClipboardItem::create("old history", start - 60)};
    FakeStoreFixture fixture(options);

    // The three ties share one time and are mixed with other items, so a sort that is not stable
    // could change their order. The item of 8 days lies outside the 7-day period.
    const QList<ClipboardItem> imported = {
        ClipboardItem::create("tie 1", start - 100),
        ClipboardItem::create("newest", start - 10),
        ClipboardItem::create("tie 2", start - 100),
        ClipboardItem::create("too old", start - 8 * day),
        ClipboardItem::create("tie 3", start - 100),
    };
    fixture.store().replaceAllItems(imported);

    // The engine got the list newest first with ties in their given order; the
    // purge that followed removed what the retention period no longer covers.
    QCOMPARE(contents(fixture.engine().rows()), (QStringList{"newest", "tie 1", "tie 2", "tie 3"}));
    QCOMPARE(contents(fixture.store().items()), (QStringList{"newest", "tie 1", "tie 2", "tie 3"}));
    // Cutting the call list at the last replaceAllItems leaves out what opening the store did. The
    // order counts: a reload before the purge would publish "too old".
    const QList<Operation> tail = fixture.engine().calls().mid(
        fixture.engine().calls().lastIndexOf(Operation::replaceAllItems));
    QCOMPARE(tail, (QList<Operation>{Operation::replaceAllItems, Operation::purgeExpiredItems,
                                     Operation::loadRecentItems}));
}

// Item i is created at start - 250 + i, so 249 is the newest. The newest 200 are therefore 249
// down to 50, although the engine was given them oldest first.
void TestClipboardStore::publishedItemsAreTheNewestTwoHundred()
{
    FakeStoreFixture::FakeOptions options = at(start);
    for (int i = 0; i < 250; ++i) {
        options.rows.append(ClipboardItem::create(QString::number(i), start - 250 + i));
    }
    FakeStoreFixture fixture(options);

    const QList<ClipboardItem>& items = fixture.store().items();
    QCOMPARE(items.size(), 200);
    QCOMPARE(items.first().content, QStringLiteral("249"));
    QCOMPARE(items.last().content, QStringLiteral("50"));
    QCOMPARE(fixture.store().recentItems(100).size(), 100);
}

// Each row names an action on a history of "new" and "kept", the exact engine calls it may cause,
// the list afterwards and the signals sent.
void TestClipboardStore::operationsRefreshOrDoNothing_data()
{
    QTest::addColumn<StoreAction>("action");
    QTest::addColumn<QList<Operation>>("expectedCalls");
    QTest::addColumn<QStringList>("expectedItems");
    QTest::addColumn<QStringList>("expectedSignals");

    const QList<Operation> none;
    // What a change did is followed in memory, without reading the list again.
    QTest::newRow("delete ids") << StoreAction::deleteKept
                                << QList<Operation>{Operation::deleteItems} << QStringList{"new"}
                                << oneRefresh;
    // An empty list of ids must end before the engine is reached and must send no signal, so
    // listeners do not refresh for nothing.
    QTest::newRow("delete no ids")
        << StoreAction::deleteNothing << none << QStringList{"new", "kept"} << QStringList{};
    QTest::newRow("mark ids") << StoreAction::markKept
                              << QList<Operation>{Operation::updateSensitivity}
                              << QStringList{"new", "kept"} << oneRefresh;
    QTest::newRow("mark no ids") << StoreAction::markNothing << none << QStringList{"new", "kept"}
                                 << QStringList{};
    QTest::newRow("mark one id") << StoreAction::markOne
                                 << QList<Operation>{Operation::updateSensitivity}
                                 << QStringList{"new", "kept"} << oneRefresh;
    QTest::newRow("clear today") << StoreAction::clearToday
                                 << QList<Operation>{Operation::clearItemsForToday,
                                                     Operation::loadRecentItems}
                                 << QStringList{"kept"} << oneRefresh;
    QTest::newRow("clear all") << StoreAction::clearAll
                               << QList<Operation>{Operation::deleteAllItems,
                                                   Operation::loadRecentItems}
                               << QStringList{} << oneRefresh;
    // The new item is inserted before the purge runs, and the published list takes it in at the
    // front without a loadRecentItems call.
    QTest::newRow("capture") << StoreAction::copyAnother
                             << QList<Operation>{Operation::insert, Operation::purgeExpiredItems}
                             << QStringList{"another", "new", "kept"} << oneRefresh;
}

void TestClipboardStore::operationsRefreshOrDoNothing()
{
    QFETCH(StoreAction, action);
    QFETCH(QList<Operation>, expectedCalls);
    QFETCH(QStringList, expectedItems);
    QFETCH(QStringList, expectedSignals);

    FakeStoreFixture fixture(twoItemHistory());
    // Drops the calls made while opening, because the comparison below is against the complete
    // list and not just its end.
    fixture.engine().clearCalls();
    SignalLog log(fixture.store());

    perform(action, fixture);

    QCOMPARE(fixture.engine().calls(), expectedCalls);
    QCOMPARE(contents(fixture.store().items()), expectedItems);
    QCOMPARE(log.events, expectedSignals);
}

// Each row makes one engine operation fail and names an action that uses it. Most leave the list
// unchanged; a failing purge after a capture still keeps "another", because the insert came before
// it.
void TestClipboardStore::writeFailuresAreAbsorbed_data()
{
    QTest::addColumn<Operation>("failing");
    QTest::addColumn<StoreAction>("action");
    QTest::addColumn<QStringList>("expectedItems");

    const QStringList unchanged = {"new", "kept"};
    QTest::newRow("insert") << Operation::insert << StoreAction::copyAnother << unchanged;
    QTest::newRow("purge after a capture")
        << Operation::purgeExpiredItems << StoreAction::copyAnother
        << QStringList{"another", "new", "kept"};
    QTest::newRow("purge after lowering retention")
        << Operation::purgeExpiredItems << StoreAction::lowerRetention << unchanged;
    QTest::newRow("update sensitivity")
        << Operation::updateSensitivity << StoreAction::markKept << unchanged;
    QTest::newRow("delete") << Operation::deleteItems << StoreAction::deleteKept << unchanged;
    QTest::newRow("replace all") << Operation::replaceAllItems << StoreAction::replaceAll
                                 << unchanged;
    QTest::newRow("clear today") << Operation::clearItemsForToday << StoreAction::clearToday
                                 << unchanged;
    QTest::newRow("clear all") << Operation::deleteAllItems << StoreAction::clearAll << unchanged;
}

void TestClipboardStore::writeFailuresAreAbsorbed()
{
    QFETCH(Operation, failing);
    QFETCH(StoreAction, action);
    QFETCH(QStringList, expectedItems);

    FakeStoreFixture fixture(twoItemHistory());
    // Set after the fixture is built, so the store has opened normally and holds both items when
    // the failure hits.
    fixture.engine().failOn(failing);
    SignalLog log(fixture.store());

    perform(action, fixture);

    // Without this check a row could pass merely because the action never reached the failing
    // operation.
    QVERIFY(fixture.engine().calls().contains(failing));
    QCOMPARE(contents(fixture.store().items()), expectedItems);
    for (const ClipboardItem& item : fixture.store().items()) {
        // A failed update must not leave its mark in the published list, which would then disagree
        // with the engine.
        QVERIFY(!item.isSensitive);
    }
    // The store carried on and reloaded what the engine holds.
    QCOMPARE(log.events, oneRefresh);
}

// Most reads turn a storage failure into an empty list or a zero. allItems() is the exception: it
// throws, so its caller can tell a failure from an empty history.
void TestClipboardStore::readFailuresGiveEmptyResults()
{
    FakeStoreFixture::FakeOptions options = at(start);
    options.rows = {ClipboardItem::create("stored", start - 60)};
    FakeStoreFixture fixture(options);
    ClipboardStore& store = fixture.store();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(qint64(start));
    // These checks show that each read finds the stored item first, so the empty results further
    // down can come from the failure alone.
    QCOMPARE(store.items(now).size(), 1);
    QCOMPARE(store.itemCount(now), 1);
    QCOMPARE(store.totalItemCount(), 1);
    QCOMPARE(store.dayBuckets().size(), 1);
    fixture.engine().setStorageSizeBytes(4096);

    fixture.engine().failOnEverything();

    QVERIFY(store.items(now).isEmpty());
    QVERIFY(store.dayBuckets().isEmpty());
    QCOMPARE(store.itemCount(now), 0);
    QVERIFY(store.recentItems(100).isEmpty());
    QCOMPARE(store.totalItemCount(), 0);
    // The size is still reported while the engine's operations fail, so it must not fall to zero
    // like the counts.
    QCOMPARE(store.storageSizeBytes(), 4096);
    try {
        store.allItems();
        // Reached only if allItems() returned normally. The handler below then checks that the
        // engine's own message arrives unchanged.
        QFAIL("allItems() must pass the failure on");
    } catch (const StorageError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 FakeStorageEngine::failureText(Operation::loadAllItems));
    }
}

// A list that could not be reloaded becomes empty instead of showing old content, and the store
// has to remember that it no longer matches the engine.
void TestClipboardStore::failedRefreshEmptiesItemsUntilTheNextGoodOne()
{
    FakeStoreFixture::FakeOptions options = at(start);
    options.rows = {ClipboardItem::create("stored", start - 60)};
    FakeStoreFixture fixture(options);
    SignalLog log(fixture.store());

    fixture.engine().failOn(Operation::loadRecentItems);
    // This triggers a purge and a reload, and the reload fails. The value must differ from the
    // fixture's default, since setting the same period again is not a change.
    fixture.settings().setRetentionPeriod(RetentionPeriod::oneWeek);
    QVERIFY(fixture.store().items().isEmpty());
    QCOMPARE(log.events, oneRefresh);

    // The next change reads what the list lacks.
    fixture.engine().failNothing();
    // The random id matches no row, so nothing is deleted. The call serves to make the store
    // change something, and the full list must come back with it.
    fixture.store().deleteItems({QUuid::createUuid()});
    QCOMPARE(contents(fixture.store().items()), QStringList{"stored"});
}

// Opening must survive a failing purge and a failing load, and capture must work afterwards.
void TestClipboardStore::storeOpensWhenEveryOperationFails()
{
    FakeStoreFixture::FakeOptions options = at(start);
    options.rows = {ClipboardItem::create("stored", start - 60)};
    // The failures go in through the options because they have to be in place before the fixture
    // creates the store. Insert is not among them, so the later copy can reach the engine.
    options.failing = {Operation::purgeExpiredItems, Operation::loadRecentItems};
    FakeStoreFixture fixture(options);

    QVERIFY(fixture.store().items().isEmpty());
    copyAndPoll(fixture, QStringLiteral("still captured"));
    QCOMPARE(contents(fixture.engine().rows()), (QStringList{"stored", "still captured"}));
}

// The limit counts UTF-8 bytes, with 1 MB as 1,000,000 bytes and 0 as no limit. An empty line
// column means that nothing is printed and the copy is recorded.
void TestClipboardStore::copiesOverTheLargestItemAreNotRecorded_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");

    const QString one = QString(1'000'000, u'a');
    // Larger than everything the queue of refused writes may hold.
    QTest::newRow("no limit") << 0 << QString(40'000'000, u'a') << QString();
    QTest::newRow("exactly 1 MB") << 1 << one << QString();
    // 1,000,001 bytes is refused although the message rounds it to 1.0 MB, the same figure as the
    // limit.
    QTest::newRow("one byte over 1 MB")
        << 1 << one + u'b'
        << "[Wrenfold] Not recording a copy of 1.0 MB: larger than the 1 MB limit\n";
    // Each of these characters takes two bytes in UTF-8, so 500,000 of them make exactly 1,000,000
    // bytes and are accepted. One more gives 1,000,002 and is refused, though the count of
    // characters is only about half the limit.
    QTest::newRow("two-byte characters, exactly 1 MB")
        << 1 << QString(500'000, u'\u00e9') << QString();
    QTest::newRow("two-byte characters over 1 MB")
        << 1 << QString(500'001, u'\u00e9')
        << "[Wrenfold] Not recording a copy of 1.0 MB: larger than the 1 MB limit\n";
    QTest::newRow("6 MB over 5 MB")
        << 5 << QString(6'000'000, u'a')
        << "[Wrenfold] Not recording a copy of 6.0 MB: larger than the 5 MB limit\n";
}

void TestClipboardStore::copiesOverTheLargestItemAreNotRecorded()
{
    QFETCH(int, megabytes);
    QFETCH(QString, text);
    QFETCH(QString, line);

    FakeStoreFixture fixture(at(start, {{"maximumItemSizeMegabytes", megabytes}}));
    // Starts after the fixture is built, so output from opening the store stays out of the
    // comparison.
    StdoutCapture capture;
    copyAndPoll(fixture, text);
    QCOMPARE(capture.finish(), line);
    // The expected line doubles as the flag: a message means no row, and no message means one row.
    QCOMPARE(fixture.engine().rows().size(), line.isEmpty() ? 1 : 0);

    // A smaller copy afterwards is recorded as usual.
    fixture.clock().advance(1);
    copyAndPoll(fixture, QStringLiteral("small"));
    QCOMPARE(fixture.store().items().first().content, QStringLiteral("small"));
}

// The published list must stay equal to a fresh read of the newest 200 items after an add, a
// delete and an update, while the engine calls show that the whole list was not loaded again.
void TestClipboardStore::changesAreFollowedWithoutReadingTheListAgain()
{
    // 250 items a minute apart on "1 Week" retention, the oldest about to expire.
    FakeStoreFixture::FakeOptions options = at(start, {{"retentionPeriod", 7}});
    // The oldest item passes the 7-day limit 30 s after start. Once the clock has moved 60 s it is
    // 30 s too old, while the next item, created a minute later, still has 30 s left, so exactly
    // one expires.
    const double oldest = start - 7 * day + 30;
    for (int i = 0; i < 250; ++i) {
        options.rows.append(ClipboardItem::create(QString::number(i), oldest + i * 60));
    }
    FakeStoreFixture fixture(options);
    ClipboardStore& store = fixture.store();
    QCOMPARE(store.items().size(), 200);
    fixture.engine().clearCalls();

    fixture.clock().advance(60);
    store.add(QStringLiteral("new"));
    QCOMPARE(fixture.engine().calls(),
             (QList<Operation>{Operation::insert, Operation::purgeExpiredItems}));
    // The expired item is number 0, which lay outside the published 50 to 249. The change must
    // name it all the same.
    QCOMPARE(store.lastChange().removed.keys(), QList<QUuid>{options.rows.first().id});
    QCOMPARE(store.items().size(), 200);
    QCOMPARE(store.items().first().content, QStringLiteral("new"));
    // "new" takes the first place and pushes out number 50, which leaves 249 down to 51 behind it:
    // 199 items and the new one make 200.
    QCOMPARE(store.items().last().content, QStringLiteral("51"));

    // A delete within the list reads only the item that moves up into it.
    fixture.engine().clearCalls();
    // Positions 1 and 2 hold 249 and 248. Removing them leaves 198 items, so 50 and 49 have to be
    // fetched to fill the list up to 200.
    store.deleteItems({store.items().at(1).id, store.items().at(2).id});
    QCOMPARE(fixture.engine().calls(),
             (QList<Operation>{Operation::deleteItems, Operation::loadItemsFrom}));
    // recentItems() asks the engine, so this compares the list kept in memory with the stored
    // truth. It has to come after the check of the calls, because it adds one itself.
    QCOMPARE(store.items(), store.recentItems(200));

    fixture.engine().clearCalls();
    store.updateSensitivity(store.items().at(5).id, true);
    QCOMPARE(fixture.engine().calls(), QList<Operation>{Operation::updateSensitivity});
    QCOMPARE(store.items(), store.recentItems(200));
}

// The pasteboard is a fake, so no GUI application is needed. The core application that this macro
// creates still supplies the event loop the timer tests wait in.
QTEST_GUILESS_MAIN(TestClipboardStore)
#include "tst_ClipboardStore.moc"
