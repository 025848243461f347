// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTestSupport.h"
#include "core/ClipboardStore.h"
#include "ui/history/ClipboardDetailSheet.h"
#include "ui/history/ClipboardHistoryRow.h"
#include "ui/history/ContentView.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/HistoryItemListView.h"
#include "ui/history/HistoryKeyboard.h"
#include "ui/history/HistoryLabels.h"
#include "ui/history/ItemListModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

using RowAction = HistoryKeyboard::RowAction;

// The history browser over a real store, shown and active so that it takes
// the keyboard, with the delete confirmation and the row timers scripted.
class KeyboardBrowser
{
public:
    // The fixture is ready before the body runs, so the items are in the store by the time the
    // view is built over it. The window must then become active, or no widget in it would hold the
    // keyboard focus that key() relies on.
    KeyboardBrowser() : m_fixture(historyStoreOptions())
    {
        // Three items fall on 6 March, one on 5 March and one on 1 March. The tests count on this:
        // 6 March has rows 0 to 2, and the day list has three entries.
        m_fixture.seed({itemAt(QStringLiteral("alpha report"), localTime(3, 6, 11)),
                        itemAt(QStringLiteral("Beta notes"), localTime(3, 6, 9)),
                        itemAt(QStringLiteral("gamma plan"), localTime(3, 6, 8)),
                        itemAt(QStringLiteral("delta"), localTime(3, 5, 18)),
                        itemAt(QStringLiteral("epsilon"), localTime(3, 1, 8))});
        view = showBrowser(m_fixture, prompter, scheduler);
        QApplication::setActiveWindow(view.get());
        if (!QTest::qWaitForWindowActive(view.get())) {
            // Ends the whole test program, since each later key press would have nowhere to go.
            qFatal("the history browser never became active");
        }
    }

    ClipboardStore& store() { return m_fixture.store(); }
    FakePasteboard& pasteboard() { return m_fixture.pasteboard(); }
    HistoryBrowserController& controller() { return view->controller(); }
    HistoryItemListView& list() { return *view->itemList(); }

    // Presses a key where the focus is, as the keyboard does.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up again for each press, so that after Tab has moved the focus the next key goes
        // to the widget that received it.
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) {
            qFatal("nothing has the focus");
        }
        QTest::keyClick(target, key, modifiers);
    }

    QString current() const
    {
        // An empty result means that no row is current, as none of the seeded items has empty
        // content.
        const std::optional<ClipboardItem> item = view->itemList()->currentItem();
        return item ? item->content : QString();
    }
    // The rows drawn as the keyboard's row.
    QStringList drawnCurrent() const
    {
        // Asks the list about each row's drawing state instead of its current item, so it can
        // differ from current() when the focus is elsewhere. A list is returned so that two rows
        // drawn as current at once would show up in a comparison.
        QStringList contents;
        for (const ClipboardItem& item : view->itemListModel().items()) {
            if (view->itemList()->rowState(item).isCurrent) {
                contents.append(item.content);
            }
        }
        return contents;
    }
    QString selectedDayLabel() const
    {
        // An empty string stands for no selected day.
        const auto& day = view->controller().selectedDay();
        return day ? HistoryLabels::dayLabel(*day) : QString();
    }
    ClipboardItem storedItem(const QString& content)
    {
        // Tests know the items by their text while the store and controller go by id, so this
        // finds the item for a given text. The seeded texts are all different, which makes the
        // first match the right one.
        for (const ClipboardItem& item : store().allItems()) {
            if (item.content == content) {
                return item;
            }
        }
        qFatal("nothing stored as %s", qPrintable(content));
    }
    void focusItems()
    {
        view->itemList()->setFocus(Qt::TabFocusReason);
        // Checked at once, because keys sent afterwards would otherwise reach another widget and
        // fail in a confusing place.
        if (!view->itemList()->hasFocus()) {
            qFatal("the item list took no focus");
        }
    }

    // Answers the delete confirmation from its `answer` field and records each question in
    // `asked`.
    ScriptedPrompter prompter;
    // Time for the row timers passes when a test calls advance(), so no test has to wait for the
    // copied confirmation to end.
    ManualScheduler scheduler;

private:
    TestStoreFixture m_fixture;

public:
    // Declared last so that it is destroyed first, while the store, the prompter and the scheduler
    // it was opened with still exist.
    std::unique_ptr<ContentView> view;
};

const QString march6 = QStringLiteral("06/March/2024");
const QString march5 = QStringLiteral("05/March/2024");
const QString march1 = QStringLiteral("01/March/2024");

} // namespace

// Lets the enum travel through a test data column and QFETCH. The macro specialises a template of
// the global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(RowAction)

class TestHistoryKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void rowKeys_data();
    void rowKeys();
    void tabCyclesSearchDaysAndItems();
    void tabSkipsTheItemListWhileTheSettingsShow();
    void upAndDownMoveThroughDays();
    void upAndDownMoveThroughRowsAndTheRowIsDrawn();
    void keysActOnTheCurrentRow_data();
    void keysActOnTheCurrentRow();
    void copyShowsTheConfirmationOfTheCopyButton();
    void deletingTheCurrentRowHandsTheKeyboardToTheNext();
    void clickMakesTheRowCurrent();
};

void TestHistoryKeyboard::initTestCase()
{
    // The expected day labels contain English month names. The default locale applies to each
    // QLocale made later without one of its own, so it is set once, before any browser is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestHistoryKeyboard::rowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("selectionMode");
    QTest::addColumn<RowAction>("action");

    // A column accepts values of its exact type, and Qt::NoModifier by itself is a single
    // enumerator rather than a set of flags.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Enter opens") << int(Qt::Key_Return) << none << false << RowAction::open;
    // The keypad's Enter has its own key code and carries the keypad modifier, so a rule that
    // demanded no modifiers at all would miss it.
    QTest::newRow("keypad Enter opens")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false
        << RowAction::open;
    QTest::newRow("Enter in selection mode")
        << int(Qt::Key_Return) << none << true << RowAction::none;
    QTest::newRow("Space toggles in selection mode")
        << int(Qt::Key_Space) << none << true << RowAction::toggleSelection;
    QTest::newRow("Space outside selection mode")
        << int(Qt::Key_Space) << none << false << RowAction::none;
    QTest::newRow("Ctrl+C copies")
        << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << RowAction::copy;
    QTest::newRow("Ctrl+C copies in selection mode")
        << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << RowAction::copy;
    QTest::newRow("Delete asks") << int(Qt::Key_Delete) << none << false
                                 << RowAction::requestDelete;
    QTest::newRow("Delete asks in selection mode")
        << int(Qt::Key_Delete) << none << true << RowAction::requestDelete;
    // The same key with another modifier must give no action, which shows that the modifiers are
    // compared and not just the key.
    QTest::newRow("Shift+Delete is not Delete")
        << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false
        << RowAction::none;
    QTest::newRow("Ctrl+Enter is not Enter")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
        << RowAction::none;
    QTest::newRow("a plain C") << int(Qt::Key_C) << none << false << RowAction::none;
    // An action of none leaves the key to the view, whose own handling moves the current row.
    QTest::newRow("Down is left to the list")
        << int(Qt::Key_Down) << none << false << RowAction::none;
}

void TestHistoryKeyboard::rowKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, selectionMode);
    QFETCH(RowAction, action);

    // The mapping depends on the event and the mode alone, so it is tested without a window or a
    // store.
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCOMPARE(HistoryKeyboard::rowAction(event, selectionMode), action);
}

void TestHistoryKeyboard::tabCyclesSearchDaysAndItems()
{
    KeyboardBrowser browser;
    // The cycle is search field, day list, item list and back, so starting at the search field
    // takes three presses to return.
    browser.view->searchField()->setFocus(Qt::OtherFocusReason);

    browser.key(Qt::Key_Tab);
    QVERIFY(browser.view->dayList()->hasFocus());
    browser.key(Qt::Key_Tab);
    QVERIFY(browser.list().hasFocus());
    // Reaching the list by Tab must already give it a current row, or the first key pressed there
    // would have nothing to act on.
    QCOMPARE(browser.current(), QStringLiteral("alpha report"));
    browser.key(Qt::Key_Tab);
    QVERIFY(browser.view->searchField()->hasFocus());

    // Qt reports Shift+Tab as the separate key Backtab with the Shift modifier still set.
    browser.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(browser.list().hasFocus());
    browser.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(browser.view->dayList()->hasFocus());
    browser.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(browser.view->searchField()->hasFocus());
}

void TestHistoryKeyboard::tabSkipsTheItemListWhileTheSettingsShow()
{
    KeyboardBrowser browser;
    // With the settings open, Tab from the day list has to go straight to the search field, one
    // stop fewer than in the full cycle.
    browser.controller().openSettings();
    browser.view->dayList()->setFocus(Qt::OtherFocusReason);

    browser.key(Qt::Key_Tab);

    QVERIFY(browser.view->searchField()->hasFocus());
}

void TestHistoryKeyboard::upAndDownMoveThroughDays()
{
    KeyboardBrowser browser;
    browser.view->searchField()->setFocus(Qt::OtherFocusReason);
    browser.key(Qt::Key_Tab);
    // The newest day is selected from the start, before any arrow key is pressed.
    QCOMPARE(browser.selectedDayLabel(), march6);

    browser.key(Qt::Key_Down);
    QCOMPARE(browser.selectedDayLabel(), march5);
    browser.key(Qt::Key_Down);
    QCOMPARE(browser.selectedDayLabel(), march1);
    // 1 March is the last of the three days, so another Down neither wraps round to the first nor
    // clears the selection.
    browser.key(Qt::Key_Down);
    QCOMPARE(browser.selectedDayLabel(), march1);
    browser.key(Qt::Key_Up);
    QCOMPARE(browser.selectedDayLabel(), march5);

    // The day's rows follow, and the item list starts at its newest row.
    browser.key(Qt::Key_Tab);
    QCOMPARE(browser.current(), QStringLiteral("delta"));
}

void TestHistoryKeyboard::upAndDownMoveThroughRowsAndTheRowIsDrawn()
{
    KeyboardBrowser browser;
    browser.focusItems();
    // Taking the focus is enough for the first row to be drawn as current; no arrow key is needed.
    QCOMPARE(browser.drawnCurrent(), QStringList({"alpha report"}));

    browser.key(Qt::Key_Down);
    QCOMPARE(browser.current(), QStringLiteral("Beta notes"));
    browser.key(Qt::Key_Down);
    // Gamma plan is the last row of 6 March, so this second Down stays there and does not run on
    // into 5 March.
    browser.key(Qt::Key_Down);
    QCOMPARE(browser.current(), QStringLiteral("gamma plan"));
    browser.key(Qt::Key_Up);
    QCOMPARE(browser.drawnCurrent(), QStringList({"Beta notes"}));

    // Drawn only while the list has the focus; the row stays current.
    browser.view->searchField()->setFocus(Qt::OtherFocusReason);
    QVERIFY(browser.drawnCurrent().isEmpty());
    browser.focusItems();
    QCOMPARE(browser.drawnCurrent(), QStringList({"Beta notes"}));

    // A change of the store keeps the same item current.
    browser.store().updateSensitivity(browser.storedItem("alpha report").id, true);
    QCOMPARE(browser.drawnCurrent(), QStringList({"Beta notes"}));
}

void TestHistoryKeyboard::keysActOnTheCurrentRow_data()
{
    QTest::addColumn<bool>("selectionMode");
    QTest::addColumn<int>("key");
    // Empty means that no sheet may open. In the same way an empty `selected` means no selected
    // item, and an empty `confirmation` means no question asked.
    QTest::addColumn<QString>("presented");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("confirmation");

    QTest::newRow("Enter opens the sheet")
        << false << int(Qt::Key_Return) << "Beta notes" << QStringList() << "";
    QTest::newRow("keypad Enter opens the sheet")
        << false << int(Qt::Key_Enter) << "Beta notes" << QStringList() << "";
    QTest::newRow("Enter in selection mode opens nothing")
        << true << int(Qt::Key_Return) << "" << QStringList() << "";
    QTest::newRow("Space toggles in selection mode")
        << true << int(Qt::Key_Space) << "" << QStringList({"Beta notes"}) << "";
    QTest::newRow("Space outside selection mode does nothing")
        << false << int(Qt::Key_Space) << "" << QStringList() << "";
    QTest::newRow("Delete asks first")
        << false << int(Qt::Key_Delete) << "" << QStringList() << "Delete 1 Clipboard Item?";
    QTest::newRow("Delete asks first in selection mode")
        << true << int(Qt::Key_Delete) << "" << QStringList() << "Delete 1 Clipboard Item?";
}

void TestHistoryKeyboard::keysActOnTheCurrentRow()
{
    QFETCH(bool, selectionMode);
    QFETCH(int, key);
    QFETCH(QString, presented);
    QFETCH(QStringList, selected);
    QFETCH(QString, confirmation);

    KeyboardBrowser browser;
    // Declines the question, so that the Delete cases test the asking alone and the store keeps
    // its five items.
    browser.prompter.answer = false;
    if (selectionMode) {
        browser.controller().enterSelectionMode();
    }
    browser.focusItems();
    // Moves from alpha report to Beta notes, so that a key acting on the first row by default
    // would be noticed.
    browser.key(Qt::Key_Down);
    // Sends the keypad's Enter the way a real keypad does, with its modifier.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    browser.key(Qt::Key(key), modifiers);

    const auto& item = browser.controller().presentedItem();
    QCOMPARE(item ? item->content : QString(), presented);
    // The controller's item and the view's sheet are tied together: both are there or neither is.
    QCOMPARE(browser.view->presentedSheet() != nullptr, !presented.isEmpty());
    // The controller keeps ids, so the expected texts are turned into ids first. Comparing sets
    // leaves the order out of it.
    QSet<QUuid> selectedIds;
    for (const QString& content : selected) {
        selectedIds.insert(browser.storedItem(content).id);
    }
    QCOMPARE(browser.controller().selectedItemIDs(), selectedIds);
    QCOMPARE(browser.controller().isSelectionMode(), selectionMode);
    // Must come before the lines that read the first question, since constFirst() needs a list
    // that is not empty.
    QCOMPARE(browser.prompter.asked.isEmpty(), confirmation.isEmpty());
    if (!confirmation.isEmpty()) {
        QCOMPARE(browser.prompter.asked.constFirst().title, confirmation);
        QCOMPARE(browser.prompter.asked.constFirst().message,
                 QStringLiteral("This cannot be undone."));
    }
    // Cancelled: nothing was deleted.
    QCOMPARE(browser.store().totalItemCount(), qint64(5));
    // The sheet is closed and the controller given time to drop its item before the browser is
    // torn down. The QPointer becomes null by itself if the sheet is deleted.
    if (QPointer<ClipboardDetailSheet> sheet = browser.view->presentedSheet()) {
        sheet->reject();
        QTRY_VERIFY(!browser.controller().presentedItem());
    }
}

void TestHistoryKeyboard::copyShowsTheConfirmationOfTheCopyButton()
{
    KeyboardBrowser browser;
    const qint64 stored = browser.store().totalItemCount();
    browser.focusItems();
    browser.key(Qt::Key_Down);

    browser.key(Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(browser.pasteboard().text(), std::optional<QString>(QStringLiteral("Beta notes")));
    const QUuid id = browser.storedItem("Beta notes").id;
    QVERIFY(browser.list().isShowingCopied(id));
    // The polled clipboard now holds the text just copied from the history; the poll must not
    // store it as a sixth item.
    browser.store().pollClipboard();
    QCOMPARE(browser.store().totalItemCount(), stored);
    // Moves the scripted clock by exactly the time the confirmation lasts, after which the row
    // must have gone back to normal.
    browser.scheduler.advance(HistoryItemListView::copiedConfirmationMs);
    QVERIFY(!browser.list().isShowingCopied(id));
}

void TestHistoryKeyboard::deletingTheCurrentRowHandsTheKeyboardToTheNext()
{
    KeyboardBrowser browser;
    browser.focusItems();
    browser.key(Qt::Key_Down);

    // The prompter's answer is left as it starts out, which confirms, so the item is really
    // deleted and the count falls from five to four.
    browser.key(Qt::Key_Delete);

    QCOMPARE(browser.prompter.asked.size(), 1);
    QCOMPARE(browser.store().totalItemCount(), qint64(4));
    // The row below takes over from the deleted one.
    QCOMPARE(browser.current(), QStringLiteral("gamma plan"));
    browser.key(Qt::Key_Delete);
    // Gamma plan was the last row of its day, so with nothing below it the row above becomes
    // current.
    QCOMPARE(browser.current(), QStringLiteral("alpha report"));
    QCOMPARE(browser.drawnCurrent(), QStringList({"alpha report"}));
}

void TestHistoryKeyboard::clickMakesTheRowCurrent()
{
    KeyboardBrowser browser;
    const std::optional<QPoint> point = browser.list().pointOf(2, ClipboardHistoryRow::Part::row);
    // The result is optional, so it is checked before being used as a click position.
    QVERIFY(point);

    // Item views receive their mouse events on the viewport, and the position is given in its
    // coordinates. Row 2 is gamma plan.
    QTest::mouseClick(browser.list().viewport(), Qt::LeftButton, {}, *point);

    QVERIFY(browser.list().hasFocus());
    QCOMPARE(browser.current(), QStringLiteral("gamma plan"));
    // The arrow keys go on from the clicked row: Up leads from row 2 to row 1.
    browser.key(Qt::Key_Up);
    QCOMPARE(browser.current(), QStringLiteral("Beta notes"));
}

QTEST_MAIN(TestHistoryKeyboard)
#include "tst_historykeyboard.moc"
