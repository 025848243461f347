// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"
#include "HistoryTestSupport.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "ui/history/DayListModel.h"
#include "ui/history/HistoryBrowserController.h"

#include <QApplication>
#include <QListView>
#include <QTest>

namespace {

// Everything the window shows that a change of the store can touch.
struct Shown
{
    QList<QDateTime> days;
    std::optional<QDateTime> selectedDay;
    QList<ClipboardItem> items;
    bool isSelectionMode = false;
    QSet<QUuid> selectedIDs;

    // Copies the values out of the controller, so a snapshot keeps what was shown even after
    // rebuild() replaces the controller's state. A new member has to be filled here as well as
    // declared, or it compares equal in any two snapshots.
    explicit Shown(const HistoryBrowserController& c)
        : days(c.filteredDays()), selectedDay(c.selectedDay()), items(c.itemsForSelectedDay()),
          isSelectionMode(c.isSelectionMode()), selectedIDs(c.selectedItemIDs())
    {
    }
    // Compares the members one by one: the days and items in their order, the selected ids as a
    // set without order.
    bool operator==(const Shown&) const = default;
};

// Text for a failed comparison. It gives an item's content only and the number of selected ids, so
// two snapshots that differ just in an item's sensitivity read the same here though they compare
// unequal.
QString describe(const Shown& shown)
{
    QStringList days;
    for (const QDateTime& day : shown.days) {
        days.append(day.toString(QStringLiteral("MM-dd")));
    }
    QStringList items;
    for (const ClipboardItem& item : shown.items) {
        items.append(item.content);
    }
    // The arg overload with several arguments takes strings only, so the number goes in by a
    // second call, for which %5 is the lowest marker left.
    return QStringLiteral("days %1; selected %2; items %3; selecting %4 (%5)")
        .arg(days.join(u' '),
             shown.selectedDay ? shown.selectedDay->toString(QStringLiteral("MM-dd"))
                               : QStringLiteral("none"),
             items.join(u','), shown.isSelectionMode ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(shown.selectedIDs.size());
}

// What is done to the store between the first reading and the comparison. The switch in the test
// gives each value its meaning; a new value needs a case there and a named row in the data
// function.
enum class Change
{
    copyToday,
    copyOnAnEmptyDay,
    copyOnANewNewestDay,
    copyThatPurges,
    deleteOneOfADay,
    deleteTheLastOfAnotherDay,
    deleteTheLastOfTheSelectedDay,
    deleteAcrossDays,
    deleteThroughTheWindow,
    deleteAnUnknownId,
    markOne,
    markAcrossDays,
    unmarkOne,
    markThroughTheWindow,
    markAnUnknownId,
};

} // namespace

// Makes the enum usable as a test data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Change)

// A week's history on "1 Week" retention, items half an hour apart, the oldest
// half an hour from expiring: a copy an hour later expires it.
FakeStoreFixture::FakeOptions weekOnWeekRetention()
{
    FakeStoreFixture::FakeOptions options;
    options.now = localTime(3, 6, 15);
    options.storedSettings = {{QStringLiteral("retentionPeriod"), 7}};
    // Reads the optional set above, so the time has to be assigned first. With now at 6 March
    // 15:00 the oldest item is from 28 February 15:30.
    const double oldest = *options.now - 7 * 86'400.0 + 1800;
    // The last index, 330, lies 165 hours after the oldest item, at 12:30 on 6 March. When the
    // clock moves on an hour to 16:00, item 0 is half an hour past a week, while item 1 is exactly
    // a week old and has to stay for one removal to be counted.
    for (int i = 0; i < 331; ++i) {
        options.rows.append(itemAt(QStringLiteral("item %1").arg(i), oldest + i * 1800.0));
    }
    return options;
}

// Asks the model for its labels through data(), as a view does when painting, so any counting the
// model does on demand happens during this call.
QStringList countLabels(const QAbstractItemModel& days)
{
    QStringList labels;
    for (int row = 0; row < days.rowCount(); ++row) {
        labels.append(days.index(row, 0).data(DayListModel::CountLabelRole).toString());
    }
    return labels;
}

// Checks the window's following of store changes in two ways: the result has to equal a full
// rebuild, and the fake engine's call counts have to show that it was reached without reading
// again.
class TestHistoryIncremental : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followingAChangeGivesWhatReadingEverythingGives_data();
    void followingAChangeGivesWhatReadingEverythingGives();
    void maskingKeepsWhatTheSearchHasRead();
    void aCopyThatPurgesReadsNoDayAgain_data();
    void aCopyThatPurgesReadsNoDayAgain();
    void aCopyThatPurgesCountsNoShownDayAgain();
};

void TestHistoryIncremental::followingAChangeGivesWhatReadingEverythingGives_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("readAhead");
    QTest::addColumn<int>("selectedDay"); // of 6 March; -1: the first listed

    const QList<std::pair<const char*, Change>> changes = {
        {"copy today", Change::copyToday},
        {"copy on an empty day", Change::copyOnAnEmptyDay},
        {"copy on a new newest day", Change::copyOnANewNewestDay},
        {"copy that purges", Change::copyThatPurges},
        {"delete one of a day", Change::deleteOneOfADay},
        {"delete the last of another day", Change::deleteTheLastOfAnotherDay},
        {"delete the last of the selected day", Change::deleteTheLastOfTheSelectedDay},
        {"delete across days", Change::deleteAcrossDays},
        {"delete through the window", Change::deleteThroughTheWindow},
        {"delete an unknown id", Change::deleteAnUnknownId},
        {"mark one", Change::markOne},
        {"mark across days", Change::markAcrossDays},
        {"unmark one", Change::unmarkOne},
        {"mark through the window", Change::markThroughTheWindow},
        {"mark an unknown id", Change::markAnUnknownId},
    };
    // "alpha" matches some of the seeded items and leaves others out, so a change can fall inside
    // or outside the search; "zzz" is in none of the texts.
    const QList<std::tuple<const char*, QString, bool>> searches = {
        {"no search", QString(), false},
        {"search", QStringLiteral("alpha"), false},
        {"search read ahead", QStringLiteral("alpha"), true},
        {"search for nothing", QStringLiteral("zzz"), true},
    };
    for (const auto& [changeName, change] : changes) {
        for (const auto& [searchName, search, readAhead] : searches) {
            // The number is used as a day of March. Delta is the only item of 1 March, so that day
            // has to be selected for its deletion to empty the selected day.
            const int selected = change == Change::deleteTheLastOfTheSelectedDay ? 1 : -1;
            QTest::addRow("%s, %s", changeName, searchName)
                << change << search << readAhead << selected;
        }
    }
}

void TestHistoryIncremental::followingAChangeGivesWhatReadingEverythingGives()
{
    QFETCH(Change, change);
    QFETCH(QString, search);
    QFETCH(bool, readAhead);
    QFETCH(int, selectedDay);

    TestStoreFixture store(historyStoreOptions());
    const ClipboardItem alphaToday = itemAt("alpha one", localTime(3, 6, 9));
    const ClipboardItem betaToday = itemAt("beta two", localTime(3, 6, 10));
    const ClipboardItem alphaOlder = itemAt("alpha three", localTime(3, 4, 8));
    // This item and the next sit on the edges of their days, the last second of 1 March and the
    // first of 28 February, so a day boundary off by a second would put them on the wrong day.
    const ClipboardItem delta = itemAt("delta", localTime(3, 1, 23, 59, 59));
    const ClipboardItem omega = itemAt("omega alpha", localTime(2, 28, 0, 0, 0));
    ClipboardItem hidden = itemAt("alpha hidden", localTime(3, 6, 8));
    hidden.isSensitive = true;
    store.seed({alphaToday, betaToday, itemAt("gamma", localTime(3, 6, 11)), alphaOlder, delta,
                omega, hidden});

    HistoryBrowserController c(store.store(), store.settings());
    c.setSearchText(search);
    if (selectedDay >= 0) {
        c.selectDay(QDateTime(QDate(2024, 3, selectedDay), QTime(0, 0)));
    }
    // The rows without this step change the store without first waiting for the search to be read
    // ahead.
    if (readAhead) {
        c.keepSearchIndexWarm(true);
        QTRY_VERIFY(!c.isReadingAhead());
    }
    // Selects all items shown for the day, so that deleting one of them also touches the
    // selection. A search that matches nothing can leave no day to select from.
    if (c.selectedDay()) {
        c.enterSelectionMode();
        for (const ClipboardItem& item : c.itemsForSelectedDay()) {
            c.toggleSelection(item);
        }
    }

    ClipboardStore& s = store.store();
    switch (change) {
    case Change::copyToday:
        store.clock().set(localTime(3, 6, 16));
        s.add(QStringLiteral("alpha four"));
        break;
    // 3 March has no items yet, so the new day belongs between 4 March and 1 March rather than at
    // an end of the list.
    case Change::copyOnAnEmptyDay:
        store.clock().set(localTime(3, 3, 12));
        s.add(QStringLiteral("alpha back in time"));
        break;
    // One second past midnight starts a new day. The text does not contain "alpha", so under that
    // search the new day has no match.
    case Change::copyOnANewNewestDay:
        store.clock().set(localTime(3, 7, 0, 0, 1));
        s.add(QStringLiteral("tomorrow"));
        break;
    // A week before noon on 9 March is noon on 2 March: delta and omega are older than that, the
    // items of 4 and 6 March are not.
    case Change::copyThatPurges:
        store.settings().setRetentionPeriod(RetentionPeriod::oneWeek);
        store.clock().set(localTime(3, 9, 12));
        s.add(QStringLiteral("alpha after a week"));
        break;
    case Change::deleteOneOfADay:
        s.deleteItems({betaToday.id});
        break;
    case Change::deleteTheLastOfAnotherDay:
        s.deleteItems({omega.id});
        break;
    case Change::deleteTheLastOfTheSelectedDay:
        s.deleteItems({delta.id});
        break;
    // 6 March keeps other items, while 4 March and 28 February each lose their only one.
    case Change::deleteAcrossDays:
        s.deleteItems({alphaToday.id, alphaOlder.id, omega.id});
        break;
    // Goes through the controller, in two steps: the request names the item, the second call
    // deletes it.
    case Change::deleteThroughTheWindow:
        c.requestDelete(alphaToday);
        c.deletePendingItems();
        break;
    case Change::deleteAnUnknownId:
        s.deleteItems({QUuid::createUuid()});
        break;
    case Change::markOne:
        s.updateSensitivity(alphaToday.id, true);
        break;
    case Change::markAcrossDays:
        s.updateSensitivity({alphaToday.id, alphaOlder.id, omega.id}, true);
        break;
    case Change::unmarkOne:
        s.updateSensitivity(hidden.id, false);
        break;
    case Change::markThroughTheWindow:
        c.toggleSensitive(betaToday);
        break;
    case Change::markAnUnknownId:
        s.updateSensitivity(QUuid::createUuid(), true);
        break;
    }

    // Has to be taken before rebuild(), which reads everything again in the same controller and so
    // supplies the expected value.
    const Shown followed(c);
    c.rebuild();
    const Shown reread(c);
    QVERIFY2(followed == reread,
             qPrintable(describe(followed) + QStringLiteral(" instead of ") + describe(reread)));
}

// Masking changes no text: the days read for a search stay read, so the next
// keystroke does not read the whole history again.
void TestHistoryIncremental::maskingKeepsWhatTheSearchHasRead()
{
    TestStoreFixture store(historyStoreOptions());
    const ClipboardItem alpha = itemAt("alpha", localTime(3, 6, 9));
    store.seed({alpha, itemAt("beta", localTime(3, 4, 9)), itemAt("gamma", localTime(3, 1, 9))});
    HistoryBrowserController c(store.store(), store.settings());
    c.setSearchText(QStringLiteral("a"));
    c.keepSearchIndexWarm(true);
    QTRY_VERIFY(!c.isReadingAhead());

    c.toggleSensitive(alpha);

    // Checked at once, with no event loop run in between, so a reading started by the masking
    // would still show.
    QVERIFY(!c.isReadingAhead());
    QVERIFY(c.itemsForSelectedDay().first().isSensitive);
    // "a" matched all three texts, "al" matches only "alpha". The item found has to carry the new
    // sensitivity, not the one it had when it was read.
    c.setSearchText(QStringLiteral("al"));
    QCOMPARE(c.itemsForSelectedDay().size(), 1);
    QVERIFY(c.itemsForSelectedDay().first().isSensitive);
}

void TestHistoryIncremental::aCopyThatPurgesReadsNoDayAgain_data()
{
    QTest::addColumn<QString>("search");

    QTest::newRow("no search") << QString();
    QTest::newRow("search") << QStringLiteral("item");
}

// A week's history on "1 Week" retention: from now on nearly every copy
// deletes the oldest item. The window follows that without reading its days
// or the newest items again; the only read is the count that tells whether
// the oldest day is now empty.
void TestHistoryIncremental::aCopyThatPurgesReadsNoDayAgain()
{
    QFETCH(QString, search);

    FakeStoreFixture store(weekOnWeekRetention());
    HistoryBrowserController c(store.store(), store.settings());
    c.setSearchText(search);
    c.keepSearchIndexWarm(!search.isEmpty());
    QTRY_VERIFY(!c.isReadingAhead());
    const qsizetype daysBefore = c.filteredDays().size();
    // Drops the calls made by setting up and reading ahead, so the counts below belong to the copy
    // alone.
    store.engine().clearCalls();

    // ...and expiring with the next copy, an hour later.
    store.clock().advance(3600);
    store.store().add(QStringLiteral("item new"));

    using Operation = FakeStorageEngine::Operation;
    const FakeStorageEngine& engine = store.engine();
    QCOMPARE(engine.callCount(Operation::insert), 1);
    QCOMPARE(store.store().lastChange().removed.size(), 1);
    QCOMPARE(engine.callCount(Operation::loadDayBuckets), 0);
    QCOMPARE(engine.callCount(Operation::loadItems), 0);
    QCOMPARE(engine.callCount(Operation::loadRecentItems), 0);
    QCOMPARE(engine.callCount(Operation::loadItemsFrom), 0);
    QCOMPARE(engine.callCount(Operation::itemCount), 1);
    // Comes after the call counts, so that a read caused by asking the store cannot disturb them.
    QCOMPARE(store.store().items().first().content, QStringLiteral("item new"));
    // 28 February held 17 items, from 15:30 to 23:30, and keeps 16; the new item joins 6 March,
    // which is already listed. So no day comes or goes.
    QCOMPARE(c.filteredDays().size(), daysBefore);

    const Shown followed(c);
    c.rebuild();
    QVERIFY2(followed == Shown(c), qPrintable(describe(followed)));
}

// The sidebar's counts follow the copy by the item it added and the one it
// expired: the days the sidebar shows are not counted again.
void TestHistoryIncremental::aCopyThatPurgesCountsNoShownDayAgain()
{
    FakeStoreFixture store(weekOnWeekRetention());
    // The services hold plain pointers, so the store and the prompter are declared before the view
    // and outlive it.
    ScriptedPrompter prompter;
    ContentViewServices services;
    services.settings = &store.settings();
    services.store = &store.store();
    services.prompter = &prompter;
    ContentView view(services);
    view.resize(1200, 820);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QAbstractItemModel& days = *view.dayList()->model();
    QVERIFY(days.rowCount() > 2);
    const QStringList before = countLabels(days);
    store.engine().clearCalls();

    store.clock().advance(3600);
    store.store().add(QStringLiteral("item new"));
    // Lets pending updates and repaints run, so that counting they cause is included in the check
    // below.
    QApplication::processEvents();

    // The labels, as the sidebar paints them, cost no count: the one count is
    // the controller's, which tells whether the oldest day is now empty.
    const QStringList followed = countLabels(days);
    QCOMPARE(store.engine().callCount(FakeStorageEngine::Operation::itemCount), 1);
    // Guards against labels that simply stayed as they were: 28 February goes from 17 items to 16
    // and 6 March from 26 to 27.
    QVERIFY(followed != before);
    // A fresh model has followed nothing and takes its counts from the store, which gives the
    // expected labels. It is made after the call count is checked because its own counting would
    // add to it.
    DayListModel counted(store.store());
    counted.setDays(view.controller().filteredDays());
    QCOMPARE(followed, countLabels(counted));
}

// The tests show widgets, so the main function made here has to create a QApplication.
QTEST_MAIN(TestHistoryIncremental)
#include "tst_historyincremental.moc"
