// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTestSupport.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/ItemListModel.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int dayItemCount = 2500;

// 2,500 items on 6 March five seconds apart, newest first "item 0"; four
// around the hundredth share one time, so that the first step of the day's
// read ends among them. One older item on 1 March.
QList<ClipboardItem> dayOfItems()
{
    QList<ClipboardItem> items;
    const double newest = localTime(3, 6, 13, 9);
    for (int i = 0; i < dayItemCount; ++i) {
        const int step = i >= 98 && i <= 101 ? 98 : i;
        items.append(itemAt(QStringLiteral("item %1").arg(i), newest - 5.0 * step));
    }
    items.append(itemAt(QStringLiteral("old"), localTime(3, 1, 9)));
    return items;
}

// The browser shown over the long day, before the rest of it is read.
struct LongDayShown
{
    LongDayShown()
    {
        store.seed(dayOfItems());
        view = showBrowser(store, prompter, scheduler);
    }

    HistoryItemListView& list() { return *view->itemList(); }
    ItemListModel& model() { return view->itemListModel(); }

    TestStoreFixture store{historyStoreOptions()};
    ScriptedPrompter prompter;
    ManualScheduler scheduler;
    std::unique_ptr<ContentView> view;
};

enum class Change
{
    none,
    copy,
    copyAtTheTimeOfTheOldestShown,
    copyThatPurges,
    deleteAShown,
    deleteTheOldestShown,
    deleteNotShown,
    maskNotShown,
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestHistoryDayRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theRestJoinsWhatWasReadAsOneReadWould_data();
    void theRestJoinsWhatWasReadAsOneReadWould();
    void theRestArrivesWithoutMovingTheList();
    void endBeforeTheRestArrivesReachesTheLastRow();
};

void TestHistoryDayRead::theRestJoinsWhatWasReadAsOneReadWould_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("partReadAhead");

    const QList<std::pair<const char*, Change>> changes = {
        {"nothing between", Change::none},
        {"copy", Change::copy},
        {"copy at the time of the oldest shown", Change::copyAtTheTimeOfTheOldestShown},
        {"copy that purges", Change::copyThatPurges},
        {"delete a shown item", Change::deleteAShown},
        {"delete the oldest shown item", Change::deleteTheOldestShown},
        {"delete an item not shown", Change::deleteNotShown},
        {"mask an item not shown", Change::maskNotShown},
    };
    for (const auto& [name, change] : changes) {
        QTest::addRow("%s", name) << change << false;
        QTest::addRow("%s, a part read ahead", name) << change << true;
    }
}

// Whatever the store does between the two steps, or while the rest is read
// ahead, the day ends up as reading it whole at once gives it: nothing lost,
// nothing twice, in order.
void TestHistoryDayRead::theRestJoinsWhatWasReadAsOneReadWould()
{
    QFETCH(Change, change);
    QFETCH(bool, partReadAhead);

    TestStoreFixture store(historyStoreOptions());
    const QList<ClipboardItem> seeded = dayOfItems();
    store.seed(seeded);
    HistoryBrowserController c(store.store(), store.settings());
    QVERIFY(c.hasRestOfDay());
    const QList<ClipboardItem> read = c.itemsForSelectedDay();
    QVERIFY(read.size() < dayItemCount);
    if (partReadAhead) {
        c.readAheadOfDay();
        QVERIFY(c.hasRestOfDay());
        QCOMPARE(c.itemsForSelectedDay(), read);
    }

    ClipboardStore& s = store.store();
    switch (change) {
    case Change::none:
        break;
    case Change::copy:
        s.add(QStringLiteral("new copy"));
        break;
    case Change::copyAtTheTimeOfTheOldestShown:
        store.clock().set(read.last().createdAt);
        s.add(QStringLiteral("new copy"));
        break;
    case Change::copyThatPurges:
        store.settings().setRetentionPeriod(RetentionPeriod::oneWeek);
        store.clock().set(localTime(3, 8, 12));
        s.add(QStringLiteral("new copy"));
        QCOMPARE(s.lastChange().removed.size(), 1);
        break;
    case Change::deleteAShown:
        s.deleteItems({read.at(3).id});
        break;
    case Change::deleteTheOldestShown:
        s.deleteItems({read.last().id});
        break;
    case Change::deleteNotShown:
        s.deleteItems({seeded.at(200).id});
        break;
    case Change::maskNotShown:
        s.updateSensitivity(seeded.at(200).id, true);
        break;
    }
    QVERIFY(c.hasRestOfDay());
    const qint64 countBefore = c.selectedDayItemCount();
    c.readRestOfDay();

    QVERIFY(!c.hasRestOfDay());
    const QList<ClipboardItem>& shown = c.itemsForSelectedDay();
    const QList<ClipboardItem> whole = s.items(*c.selectedDay());
    QCOMPARE(shown.size(), whole.size());
    QCOMPARE(countBefore, whole.size());
    QHash<QUuid, ClipboardItem> wholeById;
    for (const ClipboardItem& item : whole) {
        wholeById.insert(item.id, item);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown.at(i), wholeById.value(shown.at(i).id));
        QVERIFY(i == 0 || shown.at(i - 1).createdAt >= shown.at(i).createdAt);
    }
}

// Rows come after those shown: the list is not reset, and the row the
// keyboard is on and the scroll position stay.
void TestHistoryDayRead::theRestArrivesWithoutMovingTheList()
{
    LongDayShown day;
    HistoryItemListView& list = day.list();
    ItemListModel& model = day.model();
    QVERIFY(model.canFetchMore({}));
    const QModelIndex row = model.index(40);
    list.selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    list.scrollTo(row, QAbstractItemView::PositionAtTop);
    const int scrolled = list.verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    QTRY_VERIFY(!model.canFetchMore({}));

    QCOMPARE(model.rowCount(), dayItemCount);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(list.currentItem()->content, QStringLiteral("item 40"));
    QCOMPARE(list.verticalScrollBar()->value(), scrolled);
}

// End reads the rest at once, so it reaches the day's oldest item.
void TestHistoryDayRead::endBeforeTheRestArrivesReachesTheLastRow()
{
    LongDayShown day;
    HistoryItemListView& list = day.list();
    ItemListModel& model = day.model();
    QVERIFY(model.canFetchMore({}));
    // Where the keyboard starts, as when the list takes the focus.
    list.selectionModel()->setCurrentIndex(model.index(0), QItemSelectionModel::NoUpdate);

    QTest::keyClick(&list, Qt::Key_End);

    QCOMPARE(model.rowCount(), dayItemCount);
    QCOMPARE(list.currentItem()->content, QStringLiteral("item %1").arg(dayItemCount - 1));
    QTRY_VERIFY(list.viewport()->rect().contains(list.visualRect(model.index(dayItemCount - 1))));
}

QTEST_MAIN(TestHistoryDayRead)
#include "tst_historydayread.moc"
