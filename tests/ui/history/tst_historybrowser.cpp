// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTestSupport.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "ui/history/ClipboardDetailSheet.h"
#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/ContentView.h"
#include "ui/history/DayListModel.h"
#include "ui/history/EmptyStatePanel.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/HistoryItemListView.h"
#include "ui/history/HistoryLabels.h"
#include "ui/history/ItemListModel.h"
#include "ui/history/PillButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Part = ClipboardHistoryRow::Part;

// The history browser over a real store on a temporary database, shown
// offscreen, with the delete confirmation and the row timers under the
// test's control.
class Browser
{
public:
    // The items are seeded before the view exists, so the browser opens on a complete history. A
    // failure ends the program through qFatal, because QVERIFY returns from the function it stands
    // in and would leave a half-built object in use.
    explicit Browser(const QList<ClipboardItem>& items = {}) : m_fixture(historyStoreOptions())
    {
        m_fixture.seed(items);
        view = showBrowser(m_fixture, prompter, scheduler);
        if (!QTest::qWaitForWindowExposed(view.get())) {
            qFatal("the history browser was never shown");
        }
    }

    ClipboardStore& store() { return m_fixture.store(); }
    AppSettings& settings() { return m_fixture.settings(); }
    FakePasteboard& pasteboard() { return m_fixture.pasteboard(); }
    HistoryBrowserController& controller() { return view->controller(); }
    HistoryItemListView& list() { return *view->itemList(); }

    // Looks through all descendants of the view. A widget with the right name but another type
    // counts as missing, and the test stops here and not at a null pointer later.
    template <typename T> T* find(const char* name) const
    {
        auto* widget = view->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no widget named %s", name);
        }
        return widget;
    }

    // Asks whether the widget or a parent below the view has been hidden, so the answer does not
    // depend on the state of the window itself.
    bool isShown(const char* name) const { return find<QWidget>(name)->isVisibleTo(view.get()); }
    bool isShowingSettings() const { return view->settingsView()->isVisibleTo(view.get()); }
    QString text(const char* labelName) const { return find<QLabel>(labelName)->text(); }

    QStringList dayLabels() const { return column(view->dayListModel(), Qt::DisplayRole); }
    QStringList countLabels() const
    {
        return column(view->dayListModel(), DayListModel::CountLabelRole);
    }
    // Gives an empty string when no day is selected, so a test can compare with QString() for that
    // case.
    QString selectedDayLabel() const
    {
        const auto& day = view->controller().selectedDay();
        return day ? HistoryLabels::dayLabel(*day) : QString();
    }
    // Reads the model, not the painted rows. Sensitive items therefore appear here with their real
    // content, and long items with the shortened content that the model holds.
    QStringList shownContents() const
    {
        QStringList contents;
        for (const ClipboardItem& item : view->itemListModel().items()) {
            contents.append(item.content);
        }
        return contents;
    }
    // An empty string means that the panel is hidden, so one comparison checks both its visibility
    // and its title.
    QString emptyItemsTitle() const
    {
        return isShown("noItemsState") ? find<EmptyStatePanel>("noItemsState")->title() : QString();
    }
    int rowOf(const QString& content) const
    {
        const QStringList contents = shownContents();
        const int row = int(contents.indexOf(content));
        if (row < 0) {
            qFatal("no row shows %s", qPrintable(content));
        }
        return row;
    }
    // Reads the store afresh on each call and returns a copy. Call it again after a change, since
    // an earlier copy keeps the old state. It compares whole contents, so a long item has to be
    // looked up by its full text.
    ClipboardItem storedItem(const QString& content)
    {
        for (const ClipboardItem& item : store().allItems()) {
            if (item.content == content) {
                return item;
            }
        }
        qFatal("nothing stored as %s", qPrintable(content));
    }

    // A part that the row does not have in its current mode, such as the check box outside
    // selection mode, ends the test here. Use list().pointOf() directly to test that a part is
    // absent.
    QPoint pointOf(const QString& content, Part part)
    {
        const std::optional<QPoint> point = list().pointOf(rowOf(content), part);
        if (!point) {
            qFatal("the row of %s has no such part on screen", qPrintable(content));
        }
        return *point;
    }
    // Item views take mouse events on their viewport, and the points are in its coordinates. The
    // click is sent at once, but what a click on the row itself does waits for the scheduler.
    void click(const QString& content, Part part)
    {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, pointOf(content, part));
    }
    void doubleClick(const QString& content, Part part = Part::row)
    {
        QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, pointOf(content, part));
    }
    // Opens the row's context menu as a secondary click does.
    QMenu* openContextMenu(const QString& content)
    {
        const QPoint point = pointOf(content, Part::row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                list().viewport()->mapToGlobal(point));
        // sendEvent returns once the event is handled, and the next line looks for the open popup.
        // This works because the menu opens without running an event loop of its own.
        QApplication::sendEvent(list().viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            qFatal("no context menu opened");
        }
        return menu;
    }
    void chooseMenuEntry(const QString& content, const QString& entry)
    {
        QMenu* menu = openContextMenu(content);
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                // The menu closes before the action runs, as when a user picks an entry. The
                // action is still used afterwards, so closing may at most schedule the menu's
                // deletion.
                menu->close();
                action->trigger();
                return;
            }
        }
        qFatal("no menu entry %s", qPrintable(entry));
    }
    void chooseDay(const QString& label)
    {
        const int row = int(dayLabels().indexOf(label));
        if (row < 0) {
            qFatal("no day %s", qPrintable(label));
        }
        QListView* days = view->dayList();
        // The click goes to the middle of the row in the real list, so the test covers the path
        // from the mouse to the selected day and does not set the day directly.
        const QRect rect = days->visualRect(view->dayListModel().index(row));
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void press(const char* buttonName)
    {
        QTest::mouseClick(find<QAbstractButton>(buttonName), Qt::LeftButton);
    }
    // Sets the text without needing keyboard focus or an active window; the tests that type do
    // need both.
    void search(const QString& text) { view->searchField()->setText(text); }
    // Has to start outside selection mode, because the button that enters it is hidden afterwards.
    // Check boxes take effect at once, so the scheduler need not be advanced.
    void selectItems(const QStringList& contents)
    {
        press("selectButton");
        for (const QString& content : contents) {
            click(content, Part::checkBox);
        }
    }

    ScriptedPrompter prompter;
    ManualScheduler scheduler;

private:
    // Reads what the model offers for a role in row order, whether or not the list has painted the
    // rows.
    static QStringList column(const QAbstractItemModel& model, int role)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row) {
            values.append(model.index(row, 0).data(role).toString());
        }
        return values;
    }

    TestStoreFixture m_fixture;

public:
    // Declared last so that it is destroyed first, while the store, the prompter and the scheduler
    // it was built with still exist.
    std::unique_ptr<ContentView> view;
};

// Three days of history: today (6 March) with two items, 5 March with one,
// and 1 March with one.
QList<ClipboardItem> threeDays()
{
    // Newest first, the order in which the browser shows them. "Beta notes" starts with a capital
    // so that a search can prove that letter case is ignored.
    return {itemAt(QStringLiteral("alpha report"), localTime(3, 6, 11)),
            itemAt(QStringLiteral("Beta notes"), localTime(3, 6, 9)),
            itemAt(QStringLiteral("gamma roadmap"), localTime(3, 5, 18)),
            itemAt(QStringLiteral("delta"), localTime(3, 1, 8))};
}

// These labels are compared with the sidebar and are also searched, as in the query "01/mar", so
// they have to match the locale set in initTestCase.
const QString march6 = QStringLiteral("06/March/2024");
const QString march5 = QStringLiteral("05/March/2024");
const QString march1 = QStringLiteral("01/March/2024");

} // namespace

// Each test builds its own browser, so no history, setting or selection carries over to the next
// one. Checks made right after an action expect the result at once, while the QTRY checks wait for
// work that finishes in the event loop.
class TestHistoryBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void dayListCountsEachLocalDayAcrossMidnight();
    void emptyHistoryShowsBothEmptyStates();
    void search_data();
    void search();
    void searchFindsALongItemPastItsStart();
    void typingInTheSearchFieldFiltersAtOnce();
    void searchSeesEveryChangeOfTheStore();

    void selectionModeTogglesItemsByCheckBoxAndRow();
    void maskAndUnmaskSelected_data();
    void maskAndUnmaskSelected();
    void deleteSelected_data();
    void deleteSelected();
    void deletingEveryItemOfTheSelectedDaySelectsTheNextDay();
    void contextMenuOffersTheOtherSensitivity_data();
    void contextMenuOffersTheOtherSensitivity();
    void contextMenuDeleteInSelectionModeKeepsTheOtherSelections();
    void sensitivityFromTheContextMenuLaysTheRowOutAgain_data();
    void sensitivityFromTheContextMenuLaysTheRowOutAgain();
    void choosingAnotherDayLeavesSelectionMode();
    void selectionOfAnOlderDaySurvivesAChangeOfTheDayList();

    void doubleClickOpensTheSheetOutsideSelectionModeOnly();
    void theSheetShowsTheWholeTextOfALongItem();
    void sensitiveItemNeverShowsItsText();
    void copyButtonPutsTheTextOnTheClipboardWithoutANewItem();
    void eachCopyClickEndsItsOwnConfirmation();

    void settingsButtonAndShortcutsOpenSettingsAndFocusSearch();
    void clearingTodayFromSettings_data();
    void clearingTodayFromSettings();
    void rowsFollowPreviewLinesAndFontSize();
};

void TestHistoryBrowser::initTestCase()
{
    // Day labels follow the user's locale; the expected texts are English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestHistoryBrowser::dayListCountsEachLocalDayAcrossMidnight()
{
    // The first two items are one second apart on either side of midnight and must land on
    // different days. They are given oldest first, while the browser has to list them newest
    // first.
    Browser browser({itemAt(QStringLiteral("late"), localTime(3, 5, 23, 59, 59)),
                     itemAt(QStringLiteral("midnight"), localTime(3, 6, 0, 0, 0)),
                     itemAt(QStringLiteral("morning"), localTime(3, 6, 10))});

    QCOMPARE(browser.dayLabels(), QStringList({march6, march5}));
    QCOMPARE(browser.countLabels(), QStringList({"2 items", "1 item"}));
    // Nothing was clicked yet: the newest day is selected when the browser opens.
    QCOMPARE(browser.selectedDayLabel(), march6);
    QCOMPARE(browser.text("dayTitle"), march6);
    QCOMPARE(browser.text("dayCount"), QStringLiteral("2 items"));
    QCOMPARE(browser.shownContents(), QStringList({"morning", "midnight"}));

    browser.chooseDay(march5);
    QCOMPARE(browser.shownContents(), QStringList({"late"}));
    QCOMPARE(browser.text("dayCount"), QStringLiteral("1 item"));
}

void TestHistoryBrowser::emptyHistoryShowsBothEmptyStates()
{
    // The two panels belong to different halves of the window: one replaces the day list, the
    // other stands where the items of a day would be.
    Browser browser;

    QVERIFY(browser.isShown("noHistoryState"));
    QVERIFY(!browser.isShown("dayList"));
    QCOMPARE(browser.find<EmptyStatePanel>("noHistoryState")->title(),
             QStringLiteral("No Clipboard History"));
    QVERIFY(browser.isShown("noDaySelectedState"));
    QCOMPARE(browser.find<EmptyStatePanel>("noDaySelectedState")->title(),
             QStringLiteral("Select a Date"));
}

void TestHistoryBrowser::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("selectedDay");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("emptyTitle");

    // 6 March is selected at first but has no match, so the selection moves to the first day that
    // is still listed.
    QTest::newRow("content of another day moves the selection")
        << "roadmap" << QStringList{march5} << march5 << QStringList{"gamma roadmap"} << "";
    QTest::newRow("letter case is ignored")
        << "BETA" << QStringList{march6} << march6 << QStringList{"Beta notes"} << "";
    QTest::newRow("surrounding blanks are ignored")
        << "  alpha\n"
        << QStringList{march6} << march6 << QStringList{"alpha report"} << "";
    // A query of blanks is trimmed to nothing and counts as no search, so all the days stay.
    QTest::newRow("blanks only filter nothing")
        << " \t\n " << QStringList{march6, march5, march1} << march6
        << QStringList{"alpha report", "Beta notes"} << "";
    // The query matches the labels of the days and no content. The days stay listed, but the label
    // does not make their items match, so the item list is empty.
    QTest::newRow("a day label keeps days without matching items")
        << "march" << QStringList{march6, march5, march1} << march6 << QStringList{}
        << "No Matches";
    QTest::newRow("a part of one label")
        << "01/mar" << QStringList{march1} << march1 << QStringList{} << "No Matches";
    // With no day left there is no item list either. The expected title is empty because the "No
    // Matches" panel belongs to a selected day.
    QTest::newRow("nothing matches") << "zebra" << QStringList{} << "" << QStringList{} << "";
}

void TestHistoryBrowser::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, days);
    QFETCH(QString, selectedDay);
    QFETCH(QStringList, items);
    QFETCH(QString, emptyTitle);
    Browser browser(threeDays());

    // The results are read right after this line without waiting, so a search has to be finished
    // when the text change returns.
    browser.search(query);

    QCOMPARE(browser.dayLabels(), days);
    QCOMPARE(browser.selectedDayLabel(), selectedDay);
    QCOMPARE(browser.shownContents(), items);
    QCOMPARE(browser.emptyItemsTitle(), emptyTitle);
    // The sidebar counts every item of a day, whatever the search.
    const QStringList allCounts{"2 items", "1 item", "1 item"};
    for (int row = 0; row < days.size(); ++row) {
        // Looks up the count by day, because a search may have removed rows. For "roadmap" the
        // first row is 5 March, whose count is at index 1.
        QCOMPARE(browser.countLabels().at(row),
                 allCounts.at(QStringList({march6, march5, march1}).indexOf(days.at(row))));
    }
    if (days.isEmpty()) {
        QVERIFY(browser.isShown("noHistoryState"));
        QVERIFY(browser.isShown("noDaySelectedState"));
    } else {
        // Unlike the sidebar, the header counts the items that match. For "BETA" the sidebar says
        // 2 items and the header 1 item.
        QCOMPARE(browser.text("dayCount"), HistoryLabels::countLabel(items.size()));
        QCOMPARE(browser.find<QAbstractButton>("selectButton")->isEnabled(), !items.isEmpty());
    }
}

void TestHistoryBrowser::searchFindsALongItemPastItsStart()
{
    QList<ClipboardItem> items = threeDays();
    // The filler alone is as long as the shortened content, so "hidden tail" lies wholly outside
    // it. The search can find the item only by reading the full stored text.
    const QString longText = QStringLiteral("long start ") +
                             QString(ClipboardItem::shownContentLength, u'x') +
                             QStringLiteral(" hidden tail");
    items.append(itemAt(longText, localTime(3, 5, 10)));
    Browser browser(items);

    browser.search(QStringLiteral("HIDDEN tail"));

    QCOMPARE(browser.dayLabels(), QStringList{march5});
    QCOMPARE(browser.shownContents().size(), 1);
    // The model holds the shortened content, so the tail that matched is not there to compare.
    QVERIFY(browser.shownContents().first().startsWith(QStringLiteral("long start")));
}

void TestHistoryBrowser::typingInTheSearchFieldFiltersAtOnce()
{
    Browser browser(threeDays());
    // Shortcuts and keyboard focus need an active window, which being exposed does not ensure.
    QApplication::setActiveWindow(browser.view.get());
    QVERIFY(QTest::qWaitForWindowActive(browser.view.get()));

    QTest::keyClick(browser.view.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(browser.view->searchField()->hasFocus());
    QTest::keyClicks(browser.view->searchField(), QStringLiteral("delt"));

    QCOMPARE(browser.dayLabels(), QStringList({march1}));
    QCOMPARE(browser.shownContents(), QStringList({"delta"}));
    // Matches are highlighted in the rows from the text as typed.
    QCOMPARE(browser.list().rowStyle().query, QStringLiteral("delt"));

    // Four presses remove the four letters of "delt" and leave an empty query.
    QTest::keyClick(browser.view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(browser.view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(browser.view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(browser.view->searchField(), Qt::Key_Backspace);
    QCOMPARE(browser.dayLabels(), QStringList({march6, march5, march1}));
    // Clearing the search brings the other days back but keeps the day that the search had moved
    // to; it does not return to the newest.
    QCOMPARE(browser.selectedDayLabel(), march1);
}

void TestHistoryBrowser::searchSeesEveryChangeOfTheStore()
{
    Browser browser(threeDays());
    QApplication::setActiveWindow(browser.view.get());
    QVERIFY(QTest::qWaitForWindowActive(browser.view.get()));
    // The focus in the search field reads the history ahead of the typing.
    browser.view->searchField()->setFocus(Qt::OtherFocusReason);
    // Waits until the read-ahead is complete. Only then does the next change test whether text
    // that was already read is brought up to date.
    QTRY_VERIFY(!browser.controller().isReadingAhead());

    browser.store().add(QStringLiteral("zebra crossing"));
    // The addition can start another read, which has to end before the search relies on it.
    QTRY_VERIFY(!browser.controller().isReadingAhead());
    browser.search(QStringLiteral("zebra"));
    QCOMPARE(browser.dayLabels(), QStringList({march6}));
    QCOMPARE(browser.shownContents(), QStringList({"zebra crossing"}));

    browser.store().updateSensitivity(browser.storedItem("zebra crossing").id, true);
    // The search is still active, so the new item is the single row, at index 0. The change has to
    // reach it without a new search.
    QCOMPARE(browser.view->itemListModel().itemAt(0).isSensitive, true);

    // The day list itself is unchanged, so the day stays chosen, now without a match.
    browser.store().deleteItems({browser.storedItem("zebra crossing").id});
    QCOMPARE(browser.dayLabels(), QStringList());
    // Compare the search for "zebra" in the earlier test, where a new query that matches no day
    // clears the selection. Here the query stays and 6 March still has its two other items.
    QCOMPARE(browser.selectedDayLabel(), march6);
    QCOMPARE(browser.emptyItemsTitle(), QStringLiteral("No Matches"));
}

void TestHistoryBrowser::selectionModeTogglesItemsByCheckBoxAndRow()
{
    Browser browser(threeDays());
    // Makes sure that the button is there in normal mode, so that its absence below is due to
    // selection mode.
    QVERIFY(browser.list().pointOf(0, Part::copyButton));

    browser.press("selectButton");
    QVERIFY(browser.controller().isSelectionMode());
    QVERIFY(browser.isShown("selectionToolbar"));
    QVERIFY(!browser.isShown("selectButton"));
    QCOMPARE(browser.text("selectionHint"),
             QStringLiteral("Select items to mask, unmask, or delete."));
    QCOMPARE(browser.text("selectedCount"), QStringLiteral("0 selected"));
    for (const char* name :
         {"maskSelectedButton", "unmaskSelectedButton", "deleteSelectedButton"}) {
        // The button's name is passed as the message, since a failure inside the loop would not
        // tell which of the three it was.
        QVERIFY2(!browser.find<QAbstractButton>(name)->isEnabled(), name);
    }
    QVERIFY(!browser.list().pointOf(0, Part::copyButton));

    browser.click(QStringLiteral("alpha report"), Part::checkBox);
    QCOMPARE(browser.text("selectedCount"), QStringLiteral("1 selected"));
    QVERIFY(browser.find<QAbstractButton>("maskSelectedButton")->isEnabled());

    // A click on the row counts once the double-click interval has passed.
    browser.click(QStringLiteral("Beta notes"), Part::row);
    // Still one: the click may be the first half of a double click, so it has not been counted
    // yet.
    QCOMPARE(browser.controller().selectedItemIDs().size(), 1);
    browser.scheduler.advance(QApplication::doubleClickInterval());
    QCOMPARE(browser.text("selectedCount"), QStringLiteral("2 selected"));
    // The row state is what the painting uses, so this checks that the selection reaches the list
    // as well as the counter.
    QCOMPARE(browser.list().rowState(browser.storedItem("Beta notes")).isSelected, true);

    // Emptying the selection does not leave selection mode.
    browser.click(QStringLiteral("alpha report"), Part::checkBox);
    browser.click(QStringLiteral("Beta notes"), Part::checkBox);
    QCOMPARE(browser.text("selectedCount"), QStringLiteral("0 selected"));
    QVERIFY(browser.controller().isSelectionMode());

    browser.press("cancelSelectionButton");
    QVERIFY(!browser.controller().isSelectionMode());
    QVERIFY(browser.isShown("selectButton"));
    QVERIFY(!browser.isShown("selectionHint"));
}

void TestHistoryBrowser::maskAndUnmaskSelected_data()
{
    QTest::addColumn<bool>("startSensitive");
    QTest::addColumn<QString>("button");

    QTest::newRow("mask") << false << "maskSelectedButton";
    QTest::newRow("unmask") << true << "unmaskSelectedButton";
}

void TestHistoryBrowser::maskAndUnmaskSelected()
{
    // One flag gives both the starting state and the expected result, so masking and unmasking run
    // through the same checks.
    QFETCH(bool, startSensitive);
    QFETCH(QString, button);
    Browser browser({itemAt(QStringLiteral("one"), localTime(3, 6, 12), startSensitive),
                     itemAt(QStringLiteral("two"), localTime(3, 6, 11), startSensitive),
                     itemAt(QStringLiteral("three"), localTime(3, 6, 10), startSensitive)});

    // "two" is left out on purpose, to show that the button changes the selected items and not the
    // whole day.
    browser.selectItems({"one", "three"});
    // The temporary byte array lives until the end of this statement, so the pointer is valid for
    // the whole call.
    browser.press(button.toLatin1().constData());

    QCOMPARE(browser.storedItem("one").isSensitive, !startSensitive);
    QCOMPARE(browser.storedItem("two").isSensitive, startSensitive);
    QCOMPARE(browser.storedItem("three").isSensitive, !startSensitive);
    QVERIFY(!browser.controller().isSelectionMode());
    QVERIFY(browser.controller().selectedItemIDs().isEmpty());
    // The rows show what was stored.
    QCOMPARE(browser.view->itemListModel().itemAt(browser.rowOf("one")).isSensitive,
             !startSensitive);
}

void TestHistoryBrowser::deleteSelected_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all{"one", "two", "three", "four"};
    // One item and several items need different wording in the title, so both forms are in the
    // table.
    QTest::newRow("one item") << QStringList{"two"} << true << "Delete 1 Clipboard Item?"
                              << QStringList{"one", "three", "four"};
    QTest::newRow("three items") << QStringList{"one", "two", "four"} << true
                                 << "Delete 3 Clipboard Items?" << QStringList{"three"};
    QTest::newRow("cancelled") << QStringList{"one", "two", "four"} << false
                               << "Delete 3 Clipboard Items?" << all;
}

void TestHistoryBrowser::deleteSelected()
{
    QFETCH(QStringList, chosen);
    QFETCH(bool, confirmed);
    QFETCH(QString, title);
    QFETCH(QStringList, remaining);
    Browser browser({itemAt(QStringLiteral("one"), localTime(3, 6, 12)),
                     itemAt(QStringLiteral("two"), localTime(3, 6, 11)),
                     itemAt(QStringLiteral("three"), localTime(3, 6, 10)),
                     itemAt(QStringLiteral("four"), localTime(3, 6, 9))});
    // Has to be set before the button is pressed, because the question is asked and answered
    // during the click.
    browser.prompter.answer = confirmed;

    browser.selectItems(chosen);
    browser.press("deleteSelectedButton");

    QCOMPARE(browser.prompter.asked.size(), 1);
    // Refers to an entry of the prompter's list, so nothing may ask another question while it is
    // in use.
    const Confirmation& question = browser.prompter.asked.first();
    QCOMPARE(question.title, title);
    QCOMPARE(question.message, QStringLiteral("This cannot be undone."));
    QCOMPARE(question.confirmText, QStringLiteral("Delete"));
    QVERIFY(question.isDestructive);

    QCOMPARE(browser.shownContents(), remaining);
    // Checks the store as well as the view: the items must be gone from the database and not just
    // from the list, and after cancelling all four must still be there.
    QCOMPARE(browser.store().totalItemCount(), remaining.size());
    // The items waiting for an answer are forgotten in both cases, so a cancelled deletion cannot
    // be carried out by a later one.
    QVERIFY(browser.controller().pendingDeleteIDs().isEmpty());
    QVERIFY(!browser.controller().isDeleteConfirmationShown());
    // Cancelling keeps the selection and its mode; deleting it all ends both.
    QCOMPARE(browser.controller().isSelectionMode(), !confirmed);
    // After cancelling, the three chosen items are still selected, so the user can try again
    // without choosing them anew.
    QCOMPARE(browser.controller().selectedItemIDs().size(), confirmed ? 0 : chosen.size());
}

void TestHistoryBrowser::deletingEveryItemOfTheSelectedDaySelectsTheNextDay()
{
    Browser browser(threeDays());

    browser.selectItems({"alpha report", "Beta notes"});
    // The prompter's answer was not set, so this relies on its default, which confirms.
    browser.press("deleteSelectedButton");
    QCOMPARE(browser.dayLabels(), QStringList({march5, march1}));
    QCOMPARE(browser.selectedDayLabel(), march5);
    QCOMPARE(browser.shownContents(), QStringList({"gamma roadmap"}));

    // 5 March has a single item, so this deletion through the menu empties the day too, and the
    // selection moves on to 1 March.
    browser.chooseMenuEntry(QStringLiteral("gamma roadmap"), QStringLiteral("Delete"));
    QCOMPARE(browser.prompter.asked.last().title, QStringLiteral("Delete 1 Clipboard Item?"));
    QCOMPARE(browser.selectedDayLabel(), march1);

    // This was the last item of the history. With no next day to select, the browser returns to
    // the two panels of an empty history.
    browser.chooseMenuEntry(QStringLiteral("delta"), QStringLiteral("Delete"));
    QCOMPARE(browser.selectedDayLabel(), QString());
    QVERIFY(browser.isShown("noHistoryState"));
    QVERIFY(browser.isShown("noDaySelectedState"));
}

void TestHistoryBrowser::contextMenuOffersTheOtherSensitivity_data()
{
    QTest::addColumn<bool>("isSensitive");
    QTest::addColumn<QString>("firstEntry");
    QTest::addColumn<bool>("inSelectionMode");

    QTest::newRow("plain item") << false << "Mark as Sensitive" << false;
    QTest::newRow("sensitive item") << true << "Unmask" << false;
    QTest::newRow("in selection mode") << false << "Mark as Sensitive" << true;
}

void TestHistoryBrowser::contextMenuOffersTheOtherSensitivity()
{
    QFETCH(bool, isSensitive);
    QFETCH(QString, firstEntry);
    QFETCH(bool, inSelectionMode);
    Browser browser({itemAt(QStringLiteral("item"), localTime(3, 6, 12), isSensitive)});
    if (inSelectionMode) {
        browser.press("selectButton");
    }

    QMenu* menu = browser.openContextMenu(QStringLiteral("item"));
    const QList<QAction*> actions = menu->actions();
    // The separator counts as an action, so two entries make three.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), firstEntry);
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Delete"));
    // Has to be closed before the next step, which opens a menu of its own and takes whichever
    // popup is active.
    menu->close();

    browser.chooseMenuEntry(QStringLiteral("item"), firstEntry);
    QCOMPARE(browser.storedItem("item").isSensitive, !isSensitive);
    // Changing the sensitivity can be undone from the same menu, so no question is asked; deleting
    // does ask.
    QVERIFY(browser.prompter.asked.isEmpty());
}

void TestHistoryBrowser::contextMenuDeleteInSelectionModeKeepsTheOtherSelections()
{
    Browser browser(threeDays());
    // Both items are selected, so a Delete that worked on the whole selection would empty the day
    // and ask about 2 items.
    browser.selectItems({"alpha report", "Beta notes"});

    browser.chooseMenuEntry(QStringLiteral("alpha report"), QStringLiteral("Delete"));

    QCOMPARE(browser.prompter.asked.last().title, QStringLiteral("Delete 1 Clipboard Item?"));
    QCOMPARE(browser.shownContents(), QStringList({"Beta notes"}));
    QVERIFY(browser.controller().isSelectionMode());
    // The deleted item must leave the selection as well; otherwise the counter would include an
    // item that no longer exists.
    QCOMPARE(browser.controller().selectedItemIDs(),
             QSet<QUuid>({browser.storedItem("Beta notes").id}));
    QCOMPARE(browser.text("selectedCount"), QStringLiteral("1 selected"));
}

void TestHistoryBrowser::sensitivityFromTheContextMenuLaysTheRowOutAgain_data()
{
    QTest::addColumn<bool>("startSensitive");
    QTest::addColumn<QString>("entry");

    // The text has three lines and the mask fewer, so the row has to grow in this case and shrink
    // in the other.
    QTest::newRow("unmask a three-line item") << true << "Unmask";
    QTest::newRow("mark a three-line item") << false << "Mark as Sensitive";
}

void TestHistoryBrowser::sensitivityFromTheContextMenuLaysTheRowOutAgain()
{
    QFETCH(bool, startSensitive);
    QFETCH(QString, entry);
    const QString threeLines = QStringLiteral("first line\nsecond line\nthird line");
    Browser browser({itemAt(threeLines, localTime(3, 6, 12), startSensitive),
                     itemAt(QStringLiteral("below"), localTime(3, 6, 11))});
    // Reads the geometry anew on each call, so the same expression gives the position before and
    // after the change.
    const auto cell = [&browser](int row) {
        return browser.list().visualRect(browser.view->itemListModel().index(row));
    };
    const int heightBefore = cell(0).height();

    browser.chooseMenuEntry(threeLines, entry);

    const ClipboardItem changed = browser.storedItem(threeLines);
    QCOMPARE(changed.isSensitive, !startSensitive);
    // Lays out a separate row from the stored item, with the list's style and the cell's width, to
    // learn the height that the list should reach.
    const int expected =
        ClipboardHistoryRow(changed, browser.list().rowStyle(), {}, cell(0).width()).height();
    // If both states had the same height, the check below would pass even without a new layout.
    QVERIFY(expected != heightBefore);
    // Waits, because the list may lay out its rows again only in a later pass of the event loop.
    QTRY_COMPARE(cell(0).height(), expected);
    // bottom() of a QRect is its last row of pixels, so the next cell starts one below. The lower
    // row has to move along without a gap or an overlap.
    QCOMPARE(cell(1).top(), cell(0).bottom() + 1);
}

void TestHistoryBrowser::choosingAnotherDayLeavesSelectionMode()
{
    Browser browser(threeDays());
    // A selection belongs to the day it was made on. If it survived the change of day, the buttons
    // would act on items that are no longer shown.
    browser.selectItems({"alpha report"});

    browser.chooseDay(march5);

    QCOMPARE(browser.selectedDayLabel(), march5);
    QVERIFY(!browser.controller().isSelectionMode());
    QVERIFY(browser.controller().selectedItemIDs().isEmpty());
    QVERIFY(browser.isShown("selectButton"));
}

void TestHistoryBrowser::selectionOfAnOlderDaySurvivesAChangeOfTheDayList()
{
    // More items than the store keeps in memory come after the older day, so
    // its items are not among the store's newest ones.
    QList<ClipboardItem> items;
    for (int i = 0; i < ClipboardStore::publishedItemLimit + 5; ++i) {
        // Subtracting i gives each item its own time, so their order is definite and they all come
        // before the older days.
        items.append(itemAt(QStringLiteral("today %1").arg(i), localTime(3, 6, 14) - i));
    }
    items.append(itemAt(QStringLiteral("older kept"), localTime(3, 5, 10)));
    items.append(itemAt(QStringLiteral("oldest"), localTime(3, 1, 10)));
    Browser browser(items);
    browser.chooseDay(march5);
    // The selection must be checked against the stored history. Checked against the newest items
    // held in memory, this one would seem deleted and be dropped.
    browser.selectItems({"older kept"});

    // Another day leaves the list; the selected item still exists.
    browser.store().deleteItems({browser.storedItem("oldest").id});

    QCOMPARE(browser.dayLabels(), QStringList({march6, march5}));
    QVERIFY(browser.controller().isSelectionMode());
    QCOMPARE(browser.controller().selectedItemIDs(),
             QSet<QUuid>({browser.storedItem("older kept").id}));
}

void TestHistoryBrowser::doubleClickOpensTheSheetOutsideSelectionModeOnly()
{
    Browser browser(threeDays());

    browser.click(QStringLiteral("Beta notes"), Part::row);
    // Lets the waiting single click take effect. Outside selection mode it must neither open the
    // sheet nor select the row.
    browser.scheduler.advance(QApplication::doubleClickInterval());
    QVERIFY(browser.view->presentedSheet() == nullptr);
    QVERIFY(browser.controller().selectedItemIDs().isEmpty());

    browser.doubleClick(QStringLiteral("Beta notes"));
    // The guarded pointer turns null when the sheet is destroyed, which the test waits for below.
    QPointer<ClipboardDetailSheet> sheet = browser.view->presentedSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->item(), browser.storedItem("Beta notes"));
    QVERIFY(sheet->isVisible());
    QCOMPARE(browser.controller().presentedItem(), browser.storedItem("Beta notes"));

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    // Closing ends with a deferred deletion, so the event loop has to run before the pointer is
    // null.
    QTRY_VERIFY(sheet.isNull());
    QVERIFY(!browser.controller().presentedItem());

    browser.press("selectButton");
    browser.doubleClick(QStringLiteral("Beta notes"));
    // Without this step a single click left waiting by the double click would go unnoticed; it
    // would toggle the item once the interval had passed.
    browser.scheduler.advance(QApplication::doubleClickInterval());
    QVERIFY(browser.view->presentedSheet() == nullptr);
    // A double click is one event: it neither opens nor toggles.
    QVERIFY(browser.controller().selectedItemIDs().isEmpty());
}

void TestHistoryBrowser::theSheetShowsTheWholeTextOfALongItem()
{
    const QString longText =
        QString(ClipboardItem::shownContentLength, u'x') + QStringLiteral(" and the rest");
    Browser browser({itemAt(longText, localTime(3, 6, 12))});
    // The list has to be addressed by the shortened content, while the store is searched by the
    // full text.
    const QString listed = longText.left(ClipboardItem::shownContentLength);
    QCOMPARE(browser.shownContents(), QStringList{listed});

    browser.doubleClick(listed);
    ClipboardDetailSheet* sheet = browser.view->presentedSheet();
    QVERIFY(sheet != nullptr);
    // The sheet has the whole text to show, in blocks as it is scrolled.
    QCOMPARE(sheet->item(), browser.storedItem(longText));
    QVERIFY(!sheet->item().isContentCut);
}

void TestHistoryBrowser::sensitiveItemNeverShowsItsText()
{
    const QString secret = QStringLiteral("secret token 42");
    Browser browser({itemAt(secret, localTime(3, 6, 12), true)});
    // Keeps a query active that matches the hidden text, so the checks below would notice a
    // highlight that gives it away.
    browser.search(QStringLiteral("secret"));

    // The search finds it by its hidden content, and the row shows the mask.
    QCOMPARE(browser.shownContents(), QStringList({secret}));
    const ClipboardItem item = browser.storedItem(secret);
    const ClipboardHistoryRow row(item, browser.list().rowStyle(), {}, 800);
    QCOMPARE(row.shownText(), ClipboardHistoryRow::maskedText());
    QVERIFY(row.highlights().isEmpty());
    // Screen readers read this role, so it must be masked just as the painted text is.
    QVERIFY(!browser.view->itemListModel()
                 .index(0)
                 .data(Qt::AccessibleTextRole)
                 .toString()
                 .contains(QStringLiteral("token")));

    browser.doubleClick(secret);
    ClipboardDetailSheet* sheet = browser.view->presentedSheet();
    QVERIFY(sheet != nullptr);
    QCOMPARE(sheet->title(), QStringLiteral("Sensitive Clipboard Item"));
    QVERIFY(sheet->isHiddenNoticeShown());
    // The text is not in the widget at all while hidden, so it cannot be selected or copied from
    // there either.
    QVERIFY(sheet->textView()->toPlainText().isEmpty());

    QTest::mouseClick(sheet->revealButton(), Qt::LeftButton);
    QCOMPARE(sheet->textView()->toPlainText(), secret);
    // The query matches the revealed text, yet a sensitive item has no highlights even then.
    QVERIFY(sheet->highlights().isEmpty());

    // The same button hides the text again, which has to empty the text view and not merely cover
    // it.
    QTest::mouseClick(sheet->revealButton(), Qt::LeftButton);
    QVERIFY(sheet->isHiddenNoticeShown());
    QVERIFY(sheet->textView()->toPlainText().isEmpty());

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    // The sheet is closed for good only after the event loop has run; the next double click needs
    // a browser without one.
    QTRY_VERIFY(browser.view->presentedSheet() == nullptr);
    browser.doubleClick(secret);
    QVERIFY(browser.view->presentedSheet()->isHiddenNoticeShown());
}

void TestHistoryBrowser::copyButtonPutsTheTextOnTheClipboardWithoutANewItem()
{
    Browser browser(threeDays());
    // The starting count is kept so that the checks below speak of what copying adds.
    const qint64 stored = browser.store().totalItemCount();

    browser.chooseDay(march5);
    browser.click(QStringLiteral("gamma roadmap"), Part::copyButton);

    QCOMPARE(browser.pasteboard().text(), std::optional<QString>(QStringLiteral("gamma roadmap")));
    // Counts the writes made by the application, so a second write for the same click would fail
    // here.
    QCOMPARE(browser.pasteboard().writesByApp(), 1);
    QVERIFY(browser.list().isShowingCopied(browser.storedItem("gamma roadmap").id));
    // The clipboard has changed, but by the application's own copy. The poll has to recognise that
    // and add nothing.
    browser.store().pollClipboard();
    QCOMPARE(browser.store().totalItemCount(), stored);

    // A copy made in another application afterwards is recorded.
    browser.pasteboard().copyTextFromOtherApp(QStringLiteral("from elsewhere"));
    // Shows that ignoring its own copy does not make the store skip the next change from outside.
    browser.store().pollClipboard();
    QCOMPARE(browser.store().totalItemCount(), stored + 1);
}

// The confirmation lasts 1200 ms from a click. The first click is at 0 and the second at 1000, and
// the first one's timer still ends the confirmation at 1200.
void TestHistoryBrowser::eachCopyClickEndsItsOwnConfirmation()
{
    Browser browser(threeDays());
    const QUuid id = browser.storedItem("alpha report").id;

    // Taken once and used throughout, which works because the confirmation does not move the
    // button.
    const QPoint button = browser.pointOf(QStringLiteral("alpha report"), Part::copyButton);
    QCOMPARE(browser.list().toolTipAt(button), QStringLiteral("Copy"));
    browser.click(QStringLiteral("alpha report"), Part::copyButton);
    browser.scheduler.advance(1000);
    QVERIFY(browser.list().isShowingCopied(id));
    QCOMPARE(browser.list().toolTipAt(button), QStringLiteral("Copied"));
    browser.click(QStringLiteral("alpha report"), Part::copyButton);
    QCOMPARE(browser.pasteboard().writesByApp(), 2);

    // Time 1199, one millisecond before the first click's timer is due.
    browser.scheduler.advance(199);
    QVERIFY(browser.list().isShowingCopied(id));
    // Time 1200: the confirmation ends although the second click was only 200 ms ago. A new click
    // does not extend it.
    browser.scheduler.advance(1);
    QVERIFY(!browser.list().isShowingCopied(id));
    QCOMPARE(browser.list().toolTipAt(button), QStringLiteral("Copy"));
    // Time 2200, when the second click's own timer is due. It finds nothing left to end, and no
    // timer remains.
    browser.scheduler.advance(1000);
    QVERIFY(!browser.list().isShowingCopied(id));
    QCOMPARE(browser.scheduler.pendingCount(), 0);
}

void TestHistoryBrowser::settingsButtonAndShortcutsOpenSettingsAndFocusSearch()
{
    Browser browser(threeDays());
    QApplication::setActiveWindow(browser.view.get());
    QVERIFY(QTest::qWaitForWindowActive(browser.view.get()));
    // Gives the settings something to clear: opening them has to end selection mode along with the
    // selected day.
    browser.selectItems({"alpha report"});

    browser.press("settingsButton");
    QVERIFY(browser.isShowingSettings());
    QVERIFY(browser.view->settingsView()->isEmbedded());
    QCOMPARE(browser.selectedDayLabel(), QString());
    QVERIFY(!browser.controller().isSelectionMode());
    // The list's own highlight has to go as well, or the sidebar would still mark a day that is
    // not shown.
    QVERIFY(browser.view->dayList()->selectionModel()->selectedIndexes().isEmpty());

    // This is the day that was shown before the settings opened, so choosing it again must work
    // like choosing a new one.
    browser.chooseDay(march6);
    QVERIFY(!browser.isShowingSettings());
    QCOMPARE(browser.selectedDayLabel(), march6);

    // The shortcut presses the button, which shows its press before it clicks.
    QTest::keyClick(browser.view.get(), Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(browser.isShowingSettings());

    // Typing a search while the settings show selects a day and closes them.
    QTest::keyClick(browser.view.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(browser.view->searchField()->hasFocus());
    QTest::keyClicks(browser.view->searchField(), QStringLiteral("gamma"));
    // No wait is needed here, in contrast to the shortcut above: the search selects a day within
    // the key press, and that closes the settings.
    QVERIFY(!browser.isShowingSettings());
    QCOMPARE(browser.selectedDayLabel(), march5);
}

void TestHistoryBrowser::clearingTodayFromSettings_data()
{
    QTest::addColumn<bool>("olderDayExists");

    QTest::newRow("an older day remains") << true;
    QTest::newRow("no day remains") << false;
}

void TestHistoryBrowser::clearingTodayFromSettings()
{
    QFETCH(bool, olderDayExists);
    QList<ClipboardItem> items{itemAt(QStringLiteral("today"), localTime(3, 6, 12))};
    if (olderDayExists) {
        items.append(itemAt(QStringLiteral("yesterday"), localTime(3, 5, 12)));
    }
    Browser browser(items);
    browser.press("settingsButton");

    // The history changes while the settings cover it and no day is selected, so the browser has
    // to decide what to show next.
    browser.store().clearToday();

    // With an older day left, the browser selects it and thereby leaves the settings. With none,
    // there is nothing to select and the settings stay open.
    QCOMPARE(browser.isShowingSettings(), !olderDayExists);
    QCOMPARE(browser.selectedDayLabel(), olderDayExists ? march5 : QString());
}

void TestHistoryBrowser::rowsFollowPreviewLinesAndFontSize()
{
    // Four lines, one more than the default preview shows, so the starting limit of three is
    // really in effect.
    const QString text = QStringLiteral("first\nsecond\nthird\nfourth");
    Browser browser({itemAt(text, localTime(3, 6, 12))});
    const ClipboardItem item = browser.storedItem(text);
    // Builds a new row from the list's current style on each call, so it follows the settings
    // while the item stays the same.
    const auto shownLines = [&] {
        return ClipboardHistoryRow(item, browser.list().rowStyle(), {}, 800).lineCount();
    };
    QCOMPARE(browser.list().rowStyle().previewLines, 3);
    QCOMPARE(shownLines(), 3);
    // The height in the real list is kept before the settings change, for the comparison at the
    // end.
    const int threeLineHeight =
        browser.list().visualRect(browser.view->itemListModel().index(0)).height();

    browser.settings().setPreviewLineCount(PreviewLineCount::one);
    browser.settings().setFontSizeChoice(FontSizeChoice::large);

    // The style follows the settings at once; the heights of the rows may follow later, hence the
    // wait below.
    QCOMPARE(browser.list().rowStyle().fontSize, 16);
    QCOMPARE(shownLines(), 1);
    // One line in the larger font is still lower than three in the default font, so a smaller
    // height proves that the list applied the new limit.
    QTRY_VERIFY(browser.list().visualRect(browser.view->itemListModel().index(0)).height() <
                threeLineHeight);
}

QTEST_MAIN(TestHistoryBrowser)
#include "tst_historybrowser.moc"
