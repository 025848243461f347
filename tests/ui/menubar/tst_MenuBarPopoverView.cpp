// SPDX-License-Identifier: GPL-3.0-or-later
#include "../common/ImageItems.h"
#include "FakeStoreFixture.h"
#include "TestStoreFixture.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "ui/common/Colors.h"
#include "ui/common/ThumbnailCache.h"
#include "ui/menubar/MenuBarFloatingPreviewView.h"
#include "ui/menubar/MenuBarPopoverView.h"
#include "ui/menubar/MenuBarPreviewPanel.h"
#include "ui/menubar/MenuBarPreviewPanelController.h"
#include "ui/menubar/PopoverFooterButton.h"
#include "ui/menubar/PopoverListView.h"
#include "ui/menubar/PreviewPanelLayout.h"
#include "ui/menubar/RecentItemsModel.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The popover view as the controller builds it, with callbacks that record
// what they were asked; closing hides the view as the controller does.
class Popover
{
public:
    // The callbacks refer to this object's members, so it must not be moved. The close callback
    // has to hide the view itself, since there is no MenuBarController here to do it.
    explicit Popover(StoreFixtureBase& fixture)
        : preview(fixture.settings(), true),
          view(fixture.settings(), fixture.store(), preview,
               {.onToggleMainWindow = [this] { events.append("toggleMainWindow"); },
                .onClosePopover =
                    [this] {
                        events.append("close");
                        view.hide();
                    },
                .onOpenSettings = [this] { events.append("settings"); },
                .onPasteIntoPreviousWindow =
                    [this] {
                        events.append("paste");
                    }})
    {
    }

    // Shows the view directly instead of toggling, so a test can hide it and call this again to
    // play the next opening.
    bool open()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    PopoverListView& list() const { return *view.listView(); }
    QModelIndex index(int row) const { return view.model().index(row); }
    // In viewport coordinates and for the present scroll position. A row scrolled out of sight
    // gives a point outside the viewport, where a click would miss it.
    QPoint rowCentre(int row) const { return list().visualRect(index(row)).center(); }
    const ClipboardItem& item(int row) const { return view.model().itemAt(row); }

    // Sends the move straight to the viewport, without moving the real pointer. sendEvent returns
    // after the event has been handled, so the hovered row can be checked on the next line.
    void hover(int row) const
    {
        QWidget* viewport = list().viewport();
        const QPoint position = rowCentre(row);
        QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }

    // Says only that the pointer left the list. Where it went is told separately through the
    // preview's trackPointer.
    void leaveList() const
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(list().viewport(), &leave);
    }

    void click(int row) const
    {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rowCentre(row));
    }

    // The contents in the order of the rows, so comparing with a list checks the filter and the
    // newest-first order together.
    QStringList shownContents() const
    {
        QStringList contents;
        for (const ClipboardItem& shown : view.model().filteredItems()) {
            contents.append(shown.content);
        }
        return contents;
    }

    // Keys go to the search field even when they are meant for the list, because that is where the
    // keyboard stays while the popover is open.
    void press(QKeyCombination keys) const
    {
        QTest::keyClick(view.searchField(), keys.key(), keys.keyboardModifiers());
    }

    bool isRowFullyShown(int row) const
    {
        const QRect rect = list().visualRect(index(row));
        // QRect's bottom is top + height - 1, so it must be less than the viewport height: with a
        // height of 400, a 40-pixel row at 360 ends at 399 and is fully shown.
        return rect.top() >= 0 && rect.bottom() < list().viewport()->height();
    }

    // Counts whole rows only: a viewport of 400 pixels with rows of 44 holds 9. The division needs
    // at least one row, as the size hint of a missing row is no usable height.
    int pageSize() const { return list().viewport()->height() / list().sizeHintForRow(0); }

    // Rests on a row until its card is up.
    bool showCardFor(int row)
    {
        hover(row);
        // The limit is generous compared with the hover delay, so a slow machine does not fail the
        // test. It returns as soon as the card is up.
        return QTest::qWaitFor([this] { return preview.isPanelVisible(); }, 5000);
    }

    // Declared in this order because the view is given the preview at construction. Destruction
    // runs the other way, so the view goes first while the preview and the event list still exist.
    QStringList events;
    MenuBarPreviewPanelController preview;
    MenuBarPopoverView view;
};

// `count` items, "item 0" the newest.
QList<ClipboardItem> numberedItems(StoreFixtureBase& fixture, int count)
{
    QList<ClipboardItem> items;
    for (int i = 0; i < count; ++i) {
        // Item i is 10 + i seconds old, so with nothing filtered the row number equals the number
        // in the text: row 2 shows "item 2".
        items.append(fixture.makeItem(QStringLiteral("item %1").arg(i), 10 + i));
    }
    return items;
}

// A picture of `size` as lists hold it.
ClipboardItem pictureItem(StoreFixtureBase& fixture, QSize size, double secondsAgo,
                          bool isSensitive = false)
{
    // The picture supplies content and image data, while the fixture supplies the identity, age
    // and sensitivity that the list depends on.
    const ClipboardItem picture = ImageItems::item(size);
    ClipboardItem result = fixture.makeItem(picture.content, secondsAgo, isSensitive);
    result.image = picture.image;
    return result;
}

TestStoreFixture::Options keepEverything()
{
    TestStoreFixture::Options options;
    // Raises the retention setting so that an item seeded with an old date is still in the store
    // when the test looks for it.
    options.storedSettings = {{"retentionPeriod", 366}};
    return options;
}

} // namespace

// The tests that wait for a card use fixed pauses on either side of the hover delay: no card yet
// after 1200 ms, and one overdue after 1600 ms. Changing the delay means going through these
// numbers.
class TestMenuBarPopoverView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyHistoryShowsTheEmptyState();
    void storageFailureShowsNothingAndTheNextOpeningTriesAgain();
    void searchNeverReachesBeyondTheNewestHundred();
    void typingFiltersAtOnce_data();
    void typingFiltersAtOnce();
    void searchTextStaysForTheNextOpening();
    void openListFollowsTheStore();
    void clickCopiesTheWholeItemAndClosesOnTheNextTurn_data();
    void clickCopiesTheWholeItemAndClosesOnTheNextTurn();
    void mainWindowButtonFollowsTheWindowAndCloses();
    void settingsButtonLeavesThePopoverOpen();
    void footerShadowsOnlyUnderAurora_data();
    void footerShadowsOnlyUnderAurora();
    void searchFieldTakesFocusOnOpeningAndOnCtrlF();
    void restingOnARowShowsItsCard();
    void leavingBeforeTheDelayShowsNothing();
    void anotherRowRestartsTheDelay();
    void cardClosesShortlyAfterLeavingUnlessThePointerComesOntoIt();
    void closingOrClickingHidesTheCardAtOnce_data();
    void closingOrClickingHidesTheCardAtOnce();
    void closingWhilePendingPreventsTheCard();
    void sensitiveCardShowsOnlyTheMask();
    void cardStaysOutOfTheWay();
    void storeChangeKeepsTheCardWhileTheHoveredItemIsListed_data();
    void storeChangeKeepsTheCardWhileTheHoveredItemIsListed();
    void navigationKeysMoveTheCurrentRow_data();
    void navigationKeysMoveTheCurrentRow();
    void searchChangeMakesTheNewestShownRowCurrent();
    void pointerAndKeyboardShareTheCurrentRow();
    void storeChangeKeepsTheCurrentItem();
    void choosingFromTheKeyboard_data();
    void choosingFromTheKeyboard();
    void altDigitOnAFrenchLayoutChoosesByTheKeysPlace();
    void choosingByClick_data();
    void choosingByClick();
    void escapeClosesAndHidesTheCard();
    void keyboardCurrentRowShowsItsCardAfterTheDelay();
    void keyboardStaysInTheSearchField();
    void picturesShowTheirThumbnailAndCaptionUnlessSensitive();
};

void TestMenuBarPopoverView::emptyHistoryShowsTheEmptyState()
{
    TestStoreFixture fixture;
    Popover popover(fixture);
    QVERIFY(popover.open());

    QCOMPARE(popover.view.countLabel()->text(), "0 recent items");
    QVERIFY(popover.view.emptyState()->isVisible());
    QVERIFY(!popover.list().isVisible());
    // The labels are looked up by their text, so the layout of the empty state can change without
    // breaking the test.
    QStringList texts;
    for (const QLabel* label : popover.view.emptyState()->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    QVERIFY(texts.contains("No Matches"));
    QVERIFY(texts.contains("Try a different search."));
    QCOMPARE(popover.view.searchField()->placeholderText(), "Search from recent 100 items");
    QCOMPARE(popover.view.size(), QSize(390, 540));
}

void TestMenuBarPopoverView::storageFailureShowsNothingAndTheNextOpeningTriesAgain()
{
    FakeStoreFixture fixture;
    fixture.seed({fixture.makeItem("one", 20), fixture.makeItem("two", 10)});
    // Set before the view is built, so that even its first read of the store fails.
    fixture.engine().failOn(FakeStorageEngine::Operation::loadRecentItems);
    Popover popover(fixture);
    QVERIFY(popover.open());
    QCOMPARE(popover.view.countLabel()->text(), "0 recent items");
    // To the user the failure looks like an empty history: the two seeded items are counted as 0
    // rather than announced.
    QVERIFY(popover.view.emptyState()->isVisible());

    // Hiding and opening again is what triggers the new read. The failure is lifted in between, so
    // a view that kept its failed result would still show 0.
    popover.view.hide();
    fixture.engine().failNothing();
    QVERIFY(popover.open());
    QCOMPARE(popover.view.countLabel()->text(), "2 recent items");
    QCOMPARE(popover.shownContents(), (QStringList{"two", "one"}));
}

void TestMenuBarPopoverView::searchNeverReachesBeyondTheNewestHundred()
{
    TestStoreFixture fixture(keepEverything());
    // About 28 hours old, against at most 1000 seconds for the fillers, which makes it the oldest
    // of the 101 items.
    QList<ClipboardItem> items{fixture.makeItem("needle from long ago", 100'000)};
    for (int i = 0; i < 99; ++i) {
        items.append(fixture.makeItem(QStringLiteral("filler %1").arg(i), 1000 - i));
    }
    items.append(fixture.makeItem("needle today", 0));
    fixture.seed(items);
    // 1 + 99 + 1 items. The check shows that the old one is in the store, so its absence below
    // comes from the limit of a hundred and not from a cleanup.
    QCOMPARE(fixture.store().totalItemCount(), 101);

    Popover popover(fixture);
    QVERIFY(popover.open());
    QCOMPARE(popover.view.countLabel()->text(), "100 recent items");
    QCOMPARE(popover.item(0).content, "needle today");

    // Typed in capitals although the items are in lower case. The old item would match too, so a
    // search over the whole store would give two results.
    QTest::keyClicks(popover.view.searchField(), "NEEDLE");
    QCOMPARE(popover.shownContents(), QStringList{"needle today"});
    QCOMPARE(popover.view.countLabel()->text(), "Searching 1 matches");
}

void TestMenuBarPopoverView::typingFiltersAtOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<QStringList>("shown");

    // Three blanks filter nothing out, yet the count line switches to its searching form because
    // the field is not empty.
    QTest::newRow("blanks list everything in the searching form")
        << "   "
        << "Searching 3 matches" << QStringList{"aBc", "nothing", "xabcx"};
    QTest::newRow("letter case is ignored") << "ABC"
                                            << "Searching 2 matches" << QStringList{"aBc", "xabcx"};
    QTest::newRow("no match shows the empty state") << "zzz"
                                                    << "Searching 0 matches" << QStringList();
}

void TestMenuBarPopoverView::typingFiltersAtOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, countLine);
    QFETCH(QStringList, shown);

    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("xabcx", 30), fixture.makeItem("nothing", 20),
                  fixture.makeItem("aBc", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());

    QTest::keyClicks(popover.view.searchField(), typed);
    // Compared without waiting: the list is expected to be filtered by the time the last key has
    // been handled.
    QCOMPARE(popover.view.countLabel()->text(), countLine);
    QCOMPARE(popover.shownContents(), shown);
    // List and empty state take turns; exactly one of them is visible in each row.
    QCOMPARE(popover.view.emptyState()->isVisible(), shown.isEmpty());
    QCOMPARE(popover.list().isVisible(), !shown.isEmpty());
}

void TestMenuBarPopoverView::searchTextStaysForTheNextOpening()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("keep abc", 20), fixture.makeItem("other", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    QTest::keyClicks(popover.view.searchField(), "abc");
    popover.view.hide();

    // Same view, shown again: both the text and its effect on the list have to survive, or the
    // field would show a search that the rows do not follow.
    QVERIFY(popover.open());
    QCOMPARE(popover.view.searchField()->text(), "abc");
    QCOMPARE(popover.shownContents(), QStringList{"keep abc"});
    QCOMPARE(popover.view.countLabel()->text(), "Searching 1 matches");
}

void TestMenuBarPopoverView::openListFollowsTheStore()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("older", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());

    // The blanks around the text and the line break are gone in the list: "  fresh copy \n" is
    // kept as "fresh copy".
    fixture.pasteboard().copyTextFromOtherApp("  fresh copy \n");
    // Polls by hand instead of waiting for the store's next look at the clipboard. The open view
    // has to follow without being reopened.
    fixture.store().pollClipboard();
    QCOMPARE(popover.shownContents(), (QStringList{"fresh copy", "older"}));
    QCOMPARE(popover.view.countLabel()->text(), "2 recent items");
}

void TestMenuBarPopoverView::clickCopiesTheWholeItemAndClosesOnTheNextTurn_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("sensitive");

    QTest::newRow("plain") << "copy me back" << false;
    QTest::newRow("several lines, not only the first") << "first line\nsecond line" << false;
    QTest::newRow("sensitive: the hidden text itself") << "hunter2" << true;
}

void TestMenuBarPopoverView::clickCopiesTheWholeItemAndClosesOnTheNextTurn()
{
    QFETCH(QString, content);
    QFETCH(bool, sensitive);

    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem(content, 20, sensitive), fixture.makeItem("newer", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    // The tested item is the older of the two and so stands in row 1. Clicking the second row
    // shows that the clicked item is copied, not simply the newest.
    QCOMPARE(popover.item(1).content, content);

    popover.click(1);
    QCOMPARE(fixture.pasteboard().text().value_or(QString()), content);
    QCOMPARE(fixture.pasteboard().writesByApp(), 1);
    // The copy is made during the click, but closing is left to the event loop, so the view is not
    // hidden while its own list is still handling the mouse event.
    QVERIFY(popover.events.isEmpty());
    QTRY_COMPARE(popover.events, QStringList{"close"});
    QVERIFY(!popover.view.isVisible());

    // The store now finds its own write on the clipboard. It must recognize it and not record the
    // text again, so the count stays at 2.
    fixture.store().pollClipboard();
    QCOMPARE(fixture.store().totalItemCount(), 2);
}

void TestMenuBarPopoverView::mainWindowButtonFollowsTheWindowAndCloses()
{
    TestStoreFixture fixture;
    Popover popover(fixture);
    QVERIFY(popover.open());
    PopoverFooterButton* button = popover.view.mainWindowButton();
    QCOMPARE(button->text(), "Open Dock App");
    popover.view.setMainWindowVisible(true);
    QCOMPARE(button->text(), "Hide Dock App");
    popover.view.setMainWindowVisible(false);
    QCOMPARE(button->text(), "Open Dock App");

    QTest::mouseClick(button, Qt::LeftButton);
    // The action comes before the close. Both are there right after the click, unlike the close
    // that follows a click on a row.
    QCOMPARE(popover.events, (QStringList{"toggleMainWindow", "close"}));
}

void TestMenuBarPopoverView::settingsButtonLeavesThePopoverOpen()
{
    TestStoreFixture fixture;
    Popover popover(fixture);
    QVERIFY(popover.open());
    QCOMPARE(popover.view.settingsButton()->text(), "Settings");
    QTest::mouseClick(popover.view.settingsButton(), Qt::LeftButton);
    // A click on a row closes on a later turn of the loop. Running the events here would bring out
    // such a delayed close before the list is compared.
    QCoreApplication::processEvents();
    QCOMPARE(popover.events, QStringList{"settings"});
    QVERIFY(popover.view.isVisible());
}

void TestMenuBarPopoverView::footerShadowsOnlyUnderAurora_data()
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<bool>("shadowed");

    for (const ThemeMode theme : allCases<ThemeMode>()) {
        // Everything but the three plain modes counts as Aurora, so a new mode added to ThemeMode
        // is expected to have shadows unless it is excluded here.
        const bool aurora =
            theme != ThemeMode::system && theme != ThemeMode::light && theme != ThemeMode::dark;
        QTest::newRow(qPrintable(rawValue(theme))) << theme << aurora;
    }
}

void TestMenuBarPopoverView::footerShadowsOnlyUnderAurora()
{
    QFETCH(ThemeMode, theme);
    QFETCH(bool, shadowed);

    TestStoreFixture fixture;
    fixture.settings().setAccentColorChoice(AccentColorChoice::blue);
    Popover popover(fixture);
    QVERIFY(popover.open());
    // Changed after the view is open, so the buttons have to add or drop their shadows on the spot
    // and not just at construction.
    fixture.settings().setThemeMode(theme);

    struct Expected
    {
        const PopoverFooterButton* button;
        double opacity;
        double offsetY;
    };
    // Worked out after the theme change, because the accent's shade depends on the colour scheme
    // the view has now.
    const QColor accent =
        Colors::accent(AccentColorChoice::blue, Colors::colorScheme(popover.view));
    // The main window button has the stronger shadow, 0.2 opaque and 4 pixels down, against 0.12
    // and 2 for the settings button.
    for (const Expected& expected : {Expected{popover.view.mainWindowButton(), 0.2, 4},
                                     Expected{popover.view.settingsButton(), 0.12, 2}}) {
        const QGraphicsDropShadowEffect* shadow = expected.button->shadow();
        QCOMPARE(shadow != nullptr, shadowed);
        if (shadow == nullptr) {
            // Also rules out an effect of another kind left on the button, which shadow() alone
            // might not report.
            QCOMPARE(expected.button->graphicsEffect(), nullptr);
            continue;
        }
        QCOMPARE(shadow->color().rgb(), accent.rgb());
        // Alpha is stored in whole steps, so a fraction does not come back exactly: 0.12 in steps
        // of 1/255 becomes 31/255, about 0.1216.
        QVERIFY(qAbs(shadow->color().alphaF() - expected.opacity) < 0.01);
        QCOMPARE(shadow->offset(), QPointF(0, expected.offsetY));
    }
}

void TestMenuBarPopoverView::searchFieldTakesFocusOnOpeningAndOnCtrlF()
{
    TestStoreFixture fixture;
    Popover popover(fixture);
    QVERIFY(popover.open());
    // Qt reports a focus widget only for the active window, so the window must be active before
    // focus can be checked.
    popover.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&popover.view));
    QTRY_COMPARE(QApplication::focusWidget(), popover.view.searchField());

    // Takes the focus away first; otherwise the shortcut would have nothing to change. The key is
    // then sent to the view and not to the field.
    popover.view.settingsButton()->setFocus();
    QCOMPARE(QApplication::focusWidget(), popover.view.settingsButton());
    QTest::keyClick(&popover.view, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), popover.view.searchField());
}

void TestMenuBarPopoverView::restingOnARowShowsItsCard()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("first", 20), fixture.makeItem("second", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());

    // Row 1 holds "first", the older item, so a card that always took the top row would show the
    // wrong text.
    popover.hover(1);
    QCOMPARE(popover.view.hoveredItemId(), popover.item(1).id);
    QVERIFY(popover.view.isPreviewPending());
    // Still nothing after 1.2 seconds, so that passing over the rows does not flash up cards. The
    // next check then waits for the card to appear.
    QTest::qWait(1200);
    QVERIFY(!popover.preview.isPanelVisible());
    QTRY_VERIFY(popover.preview.isPanelVisible());
    QCOMPARE(popover.preview.shownItemId(), popover.item(1).id);
    QCOMPARE(popover.preview.panel()->card().textView()->toPlainText(), "first");
}

void TestMenuBarPopoverView::leavingBeforeTheDelayShowsNothing()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("only", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());

    popover.hover(0);
    QTest::qWait(1200);
    // Leaves shortly before the card is due. The 400 ms that follow bring the total to 1600, past
    // the point where a timer left running would have shown it.
    popover.leaveList();
    QCOMPARE(popover.view.hoveredItemId(), std::nullopt);
    QVERIFY(!popover.view.isPreviewPending());
    QTest::qWait(400);
    QVERIFY(!popover.preview.isPanelVisible());
}

void TestMenuBarPopoverView::anotherRowRestartsTheDelay()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("first", 20), fixture.makeItem("second", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());

    popover.hover(0);
    QTest::qWait(800);
    popover.hover(1);
    // 800 ms on each row: 1600 since the first hover but only half of that since the second. A
    // delay that was not restarted would show a card here.
    QCOMPARE(popover.view.hoveredItemId(), popover.item(1).id);
    // The first row's card would have been due by now.
    QTest::qWait(800);
    QVERIFY(!popover.preview.isPanelVisible());
    QTRY_VERIFY(popover.preview.isPanelVisible());
    // The card belongs to the row the pointer rests on at the end, not to the one that started the
    // first delay.
    QCOMPARE(popover.preview.shownItemId(), popover.item(1).id);
}

void TestMenuBarPopoverView::cardClosesShortlyAfterLeavingUnlessThePointerComesOntoIt()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("preview me", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    QVERIFY(popover.showCardFor(0));
    const QRect card = popover.preview.panel()->geometry();

    // Off the row and onto the card within the close delay: the card stays.
    popover.leaveList();
    // Leaving the row does not close the card at once but starts a short delay, which gives the
    // pointer time to cross the gap to the card.
    QVERIFY(popover.preview.isClosePending());
    popover.preview.trackPointer(card.center());
    QVERIFY(!popover.preview.isClosePending());
    // Longer than the close delay, so a close that was not really cancelled would have happened by
    // now.
    QTest::qWait(300);
    QVERIFY(popover.preview.isPanelVisible());

    // Off the card: gone shortly after.
    popover.preview.trackPointer(card.topLeft() - QPoint(5, 5));
    QVERIFY(popover.preview.isPanelVisible());
    QTRY_VERIFY(!popover.preview.isPanelVisible());
}

void TestMenuBarPopoverView::closingOrClickingHidesTheCardAtOnce_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("popover closed") << false;
    QTest::newRow("row clicked") << true;
}

void TestMenuBarPopoverView::closingOrClickingHidesTheCardAtOnce()
{
    QFETCH(bool, byClick);

    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("preview me", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    QVERIFY(popover.showCardFor(0));

    if (byClick) {
        // The popover itself closes on a later turn after a click, so the check below sees the
        // card go before the popover does.
        popover.click(0);
    } else {
        popover.view.hide();
    }
    QVERIFY(!popover.preview.isPanelVisible());
    // The card is hidden directly and not through the close delay, so no timer may be left that
    // could close a later card.
    QVERIFY(!popover.preview.isClosePending());
}

void TestMenuBarPopoverView::closingWhilePendingPreventsTheCard()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("never shown", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());

    popover.hover(0);
    QTest::qWait(500);
    // Hidden 500 ms into the delay. Together with the 1300 ms below, 1800 have passed, well after
    // the card would have been due.
    popover.view.hide();
    QVERIFY(!popover.view.isPreviewPending());
    QTest::qWait(1300);
    QVERIFY(!popover.preview.isPanelVisible());
    // The panel is created when it is first needed, so a null pointer proves that no card was
    // shown even for a moment.
    QCOMPARE(popover.preview.panel(), nullptr);
}

void TestMenuBarPopoverView::sensitiveCardShowsOnlyTheMask()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("hunter2 is my password", 10, true)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    QVERIFY(popover.showCardFor(0));

    const MenuBarFloatingPreviewView& card = popover.preview.panel()->card();
    // The mask has 24 dots although the text has 22 characters: its length is fixed and gives
    // nothing away about the hidden text.
    QCOMPARE(card.textView()->toPlainText(),
             QString(24, QChar(0x2022)) + "\nSensitive item hidden");
    QCOMPARE(card.size(), QSize(360, 110));
    QCOMPARE(card.textView()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // The panel is 48 pixels larger than the card both ways: 360 + 48 and 110 + 48.
    QCOMPARE(popover.preview.panel()->size(), QSize(408, 158));
}

void TestMenuBarPopoverView::cardStaysOutOfTheWay()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("preview me", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    popover.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&popover.view));
    // Read before the card is shown, as the place the card should be lined up with.
    const QRect row = popover.list().rowFrameInScreen(popover.index(0));
    QVERIFY(popover.showCardFor(0));

    const MenuBarPreviewPanel* panel = popover.preview.panel();
    const Qt::WindowFlags flags = panel->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    // On the popup surface the panel is a tool window; the tooltip type belongs to the toplevel
    // surface used on Wayland.
    QCOMPARE(panel->windowType(), Qt::Tool);
    QVERIFY(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(panel->testAttribute(Qt::WA_TranslucentBackground));
    // Showing the card must take neither activation nor focus from the popover, or typing in the
    // search field would stop working.
    QCOMPARE(QApplication::activeWindow(), &popover.view);
    QCOMPARE(QApplication::focusWidget(), popover.view.searchField());
    // The expected place comes from the layout function itself, so this checks that the panel
    // passes it the right frames and not that the formula is right.
    QCOMPARE(panel->pos(),
             PreviewPanelLayout::panelPosition(popover.view.frameGeometry(), panel->size(), row,
                                               panel->screen()->availableGeometry()));
}

void TestMenuBarPopoverView::storeChangeKeepsTheCardWhileTheHoveredItemIsListed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("cardStays");

    // These changes either move the hovered item, leave it in its row or alter it. In each case it
    // is still listed, so the card stays; only the deletion of that very item takes it away.
    QTest::newRow("a new copy arrives") << "add" << true;
    QTest::newRow("another item is deleted") << "delete other" << true;
    QTest::newRow("the hovered item is marked sensitive") << "mark" << true;
    QTest::newRow("the hovered item is deleted") << "delete hovered" << false;
}

void TestMenuBarPopoverView::storeChangeKeepsTheCardWhileTheHoveredItemIsListed()
{
    QFETCH(QString, change);
    QFETCH(bool, cardStays);

    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("other", 30), fixture.makeItem("hovered", 20),
                  fixture.makeItem("newest", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    QVERIFY(popover.showCardFor(1));
    // A copy on purpose: the reference from the model might not survive the changes below, while
    // the id is needed after them.
    const ClipboardItem hovered = popover.item(1);
    QCOMPARE(hovered.content, "hovered");

    if (change == u"add") {
        // The new item pushes the hovered one from row 1 to row 2, so the hover has to be tracked
        // by id. By row number the card would switch to "newest".
        fixture.store().add("fresh copy");
    } else if (change == u"delete other") {
        fixture.store().deleteItems({popover.item(2).id});
    } else if (change == u"mark") {
        fixture.store().updateSensitivity(hovered.id, true);
    } else {
        fixture.store().deleteItems({hovered.id});
    }

    if (cardStays) {
        QCOMPARE(popover.view.hoveredItemId(), hovered.id);
        QVERIFY(!popover.preview.isClosePending());
        // Outlasts the close delay, so a card that was merely about to close does not pass as
        // kept.
        QTest::qWait(300);
        QVERIFY(popover.preview.isPanelVisible());
        QCOMPARE(popover.preview.shownItemId(), hovered.id);
        const QString shown = popover.preview.panel()->card().textView()->toPlainText();
        // Marking the item must also refresh the open card, so that its plain text is replaced by
        // the mask. After the other changes the mask must not appear.
        QCOMPARE(shown.contains("Sensitive item hidden"), change == u"mark");
    } else {
        QCOMPARE(popover.view.hoveredItemId(), std::nullopt);
        QTRY_VERIFY(!popover.preview.isPanelVisible());
    }
}

using Keys = QList<QKeyCombination>;

void TestMenuBarPopoverView::navigationKeysMoveTheCurrentRow_data()
{
    QTest::addColumn<Keys>("keys");
    // The row expected: `row` plus `pages` pages, within the 30 rows.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("pages");

    const QKeyCombination down(Qt::Key_Down);
    const QKeyCombination up(Qt::Key_Up);
    const QKeyCombination pageDown(Qt::Key_PageDown);
    const QKeyCombination pageUp(Qt::Key_PageUp);
    const QKeyCombination first(Qt::ControlModifier, Qt::Key_Home);
    const QKeyCombination last(Qt::ControlModifier, Qt::Key_End);

    QTest::newRow("the newest row at opening") << Keys{} << 0 << 0;
    QTest::newRow("down") << Keys{down} << 1 << 0;
    QTest::newRow("down, down, up") << Keys{down, down, up} << 1 << 0;
    QTest::newRow("up at the first row does not wrap") << Keys{up} << 0 << 0;
    QTest::newRow("keypad down") << Keys{QKeyCombination(Qt::KeypadModifier, Qt::Key_Down)} << 1
                                 << 0;
    QTest::newRow("page down") << Keys{pageDown} << 0 << 1;
    // This needs two full pages to fit into the 30 rows. With 9 rows to a page the current row
    // goes 9, 18, 9; if the second step were cut short at row 29, paging up would end elsewhere.
    QTest::newRow("page down twice, page up") << Keys{pageDown, pageDown, pageUp} << 0 << 1;
    QTest::newRow("page up near the top") << Keys{down, pageUp} << 0 << 0;
    QTest::newRow("ctrl+end") << Keys{last} << 29 << 0;
    QTest::newRow("down at the last row does not wrap") << Keys{last, down} << 29 << 0;
    // Row 28 plus a page would lie past the end, so the move stops at the last row, 29.
    QTest::newRow("page down near the end") << Keys{last, up, pageDown} << 29 << 0;
    QTest::newRow("ctrl+end, ctrl+home") << Keys{last, first} << 0 << 0;
    // Without Ctrl, Home moves the text cursor, so the current row stays at the 1 that Down gave
    // it. Shift+Down is left to the field in the same way.
    QTest::newRow("plain home is the search field's")
        << Keys{down, QKeyCombination(Qt::Key_Home)} << 1 << 0;
    QTest::newRow("shift+down is the search field's")
        << Keys{QKeyCombination(Qt::ShiftModifier, Qt::Key_Down)} << 0 << 0;
}

void TestMenuBarPopoverView::navigationKeysMoveTheCurrentRow()
{
    QFETCH(Keys, keys);
    QFETCH(int, row);
    QFETCH(int, pages);

    TestStoreFixture fixture;
    fixture.seed(numberedItems(fixture, 30));
    Popover popover(fixture);
    QVERIFY(popover.open());
    // The page rows mean something only if a page is more than one row and less than the way to
    // the last row; otherwise Page Down could not be told from Down or Ctrl+End.
    QVERIFY(popover.pageSize() > 1);
    QVERIFY(popover.pageSize() < 29);

    for (const QKeyCombination key : keys) {
        popover.press(key);
    }
    // With 9 rows to a page, "page down" expects 0 + 1 * 9 = 9. The page size is measured at run
    // time because fonts and styles change the row height.
    const int expected = std::min(row + pages * popover.pageSize(), 29);
    QCOMPARE(popover.view.currentRow(), expected);
    // Moving the current row has to scroll as well, or the user could choose an item that is out
    // of sight.
    QVERIFY(popover.isRowFullyShown(expected));
    QVERIFY(popover.view.isVisible());
    QCOMPARE(popover.view.searchField()->text(), QString());
}

void TestMenuBarPopoverView::searchChangeMakesTheNewestShownRowCurrent()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("abc older", 30), fixture.makeItem("abc newer", 20),
                  fixture.makeItem("other", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    popover.press(QKeyCombination(Qt::Key_Down));
    QCOMPARE(popover.view.currentRow(), 1);

    QTest::keyClicks(popover.view.searchField(), "abc");
    QCOMPARE(popover.view.currentRow(), 0);
    QCOMPARE(popover.item(0).content, "abc newer");

    popover.press(QKeyCombination(Qt::Key_Down));
    // From "abc" to "ab" the same two items match, yet the current row returns to 0: a change of
    // the text is enough, even if the rows stay the same.
    QTest::keyClick(popover.view.searchField(), Qt::Key_Backspace);
    QCOMPARE(popover.view.currentRow(), 0);

    QTest::keyClicks(popover.view.searchField(), "zzz");
    // The field now holds "abzzz", which matches nothing, so there is no current row and nothing
    // that Enter could choose.
    QCOMPARE(popover.view.currentRow(), RowNavigator::noRow);

    // Reopening starts again at the newest row.
    popover.view.searchField()->clear();
    // Moves off the newest row first, so that finding row 0 after the reopening shows a reset.
    popover.press(QKeyCombination(Qt::Key_Down));
    popover.view.hide();
    QVERIFY(popover.open());
    QCOMPARE(popover.view.currentRow(), 0);
}

void TestMenuBarPopoverView::pointerAndKeyboardShareTheCurrentRow()
{
    TestStoreFixture fixture;
    fixture.seed(numberedItems(fixture, 5));
    Popover popover(fixture);
    QVERIFY(popover.open());

    popover.hover(3);
    QCOMPARE(popover.view.currentRow(), 3);
    // The key continues from the row the pointer had chosen: 3 becomes 2. It also ends the hover,
    // although the pointer has not moved.
    popover.press(QKeyCombination(Qt::Key_Up));
    QCOMPARE(popover.view.currentRow(), 2);
    QCOMPARE(popover.view.hoveredItemId(), std::nullopt);

    // Leaving the list keeps the current row; coming back onto a row takes it.
    popover.leaveList();
    QCOMPARE(popover.view.currentRow(), 2);
    popover.hover(4);
    QCOMPARE(popover.view.currentRow(), 4);
}

void TestMenuBarPopoverView::storeChangeKeepsTheCurrentItem()
{
    TestStoreFixture fixture;
    fixture.seed(numberedItems(fixture, 5));
    Popover popover(fixture);
    QVERIFY(popover.open());
    popover.press(QKeyCombination(Qt::Key_Down));
    popover.press(QKeyCombination(Qt::Key_Down));
    // The id is copied because the row number of the item is about to change.
    const QUuid current = popover.item(2).id;

    fixture.store().add("fresh copy");
    // The new copy goes in at the top and shifts everything down by one, so the current row
    // follows its item from 2 to 3.
    QCOMPARE(popover.view.currentRow(), 3);
    QCOMPARE(popover.item(3).id, current);

    fixture.store().deleteItems({current});
    // When the current item itself disappears, the newest row takes over, not the neighbour that
    // moved into its place.
    QCOMPARE(popover.view.currentRow(), 0);
}

void TestMenuBarPopoverView::choosingFromTheKeyboard_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("pasteAfterChoosing");
    // Empty: nothing is copied and the popover stays.
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QStringList>("events");

    const QKeyCombination down(Qt::Key_Down);
    const QKeyCombination enter(Qt::Key_Return);
    const QStringList close{"close"};
    const QStringList closeAndPaste{"close", "paste"};

    QTest::newRow("enter: the newest") << Keys{enter} << false << "item 0" << close;
    QTest::newRow("down, enter: the second") << Keys{down, enter} << false << "item 1" << close;
    QTest::newRow("keypad enter") << Keys{down, QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)}
                                  << false << "item 1" << close;
    QTest::newRow("shift+enter pastes")
        << Keys{down, QKeyCombination(Qt::ShiftModifier, Qt::Key_Return)} << false << "item 1"
        << closeAndPaste;
    // With the setting on, plain Enter does what Shift+Enter does with it off. In both cases the
    // popover closes before the paste is asked for, as the keys must go to another window.
    QTest::newRow("enter pastes after choosing")
        << Keys{enter} << true << "item 0" << closeAndPaste;
    QTest::newRow("alt+1") << Keys{QKeyCombination(Qt::AltModifier, Qt::Key_1)} << false << "item 0"
                           << close;
    // Digits count from 1 and rows from 0, so Alt+3 takes row 2, "item 2", even though Down has
    // just made row 1 current.
    QTest::newRow("alt+3, whatever is current")
        << Keys{down, QKeyCombination(Qt::AltModifier, Qt::Key_3)} << false << "item 2" << close;
    QTest::newRow("alt+9") << Keys{QKeyCombination(Qt::AltModifier, Qt::Key_9)} << false << "item 8"
                           << close;
    QTest::newRow("alt+digit pastes after choosing")
        << Keys{QKeyCombination(Qt::AltModifier, Qt::Key_2)} << true << "item 1" << closeAndPaste;
    QTest::newRow("ctrl+enter is no choice")
        << Keys{QKeyCombination(Qt::ControlModifier, Qt::Key_Return)} << false << ""
        << QStringList();
    // Digits count from 1, so there is no row for 0; it does not stand for the tenth.
    QTest::newRow("alt+0 is no choice")
        << Keys{QKeyCombination(Qt::AltModifier, Qt::Key_0)} << false << "" << QStringList();
}

void TestMenuBarPopoverView::choosingFromTheKeyboard()
{
    QFETCH(Keys, keys);
    QFETCH(bool, pasteAfterChoosing);
    QFETCH(QString, copied);
    QFETCH(QStringList, events);

    TestStoreFixture fixture;
    // Twelve items, so that Alt+9 has a row to choose and some remain beyond the reach of the
    // digits.
    fixture.seed(numberedItems(fixture, 12));
    fixture.settings().setPasteAfterChoosing(pasteAfterChoosing);
    Popover popover(fixture);
    QVERIFY(popover.open());

    for (const QKeyCombination key : keys) {
        popover.press(key);
    }
    if (copied.isEmpty()) {
        // Closing happens on a later turn of the event loop, so a wrong choice would show only
        // after some events have run.
        QTest::qWait(50);
        QCOMPARE(fixture.pasteboard().writesByApp(), 0);
        QVERIFY(popover.events.isEmpty());
        QVERIFY(popover.view.isVisible());
        return;
    }
    QCOMPARE(fixture.pasteboard().text().value_or(QString()), copied);
    // A single write, so the paste variants do not copy the item a second time.
    QCOMPARE(fixture.pasteboard().writesByApp(), 1);
    QTRY_COMPARE(popover.events, events);
    QVERIFY(!popover.view.isVisible());
    // The copy back is not recorded again.
    fixture.store().pollClipboard();
    QCOMPARE(fixture.store().totalItemCount(), 12);
}

// AZERTY: the key that carries 3 types " without Shift; X11 and Wayland give
// its keycode as the native scan code.
void TestMenuBarPopoverView::altDigitOnAFrenchLayoutChoosesByTheKeysPlace()
{
    TestStoreFixture fixture;
    fixture.seed(numberedItems(fixture, 5));
    Popover popover(fixture);
    QVERIFY(popover.open());
    QTRY_COMPARE(QApplication::focusWidget(), popover.view.searchField());

    // On X11 the digit keys 1 to 9 have the keycodes 10 to 18, so 12 is the place of the 3 on any
    // layout.
    constexpr quint32 digitThreeKeycode = 12;
    constexpr quint32 quotedblKeysym = 0x22;
    // Neither key nor text of this event mentions a 3; both are the quotation mark. Only the
    // native scan code leads to the third row.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_QuoteDbl, Qt::AltModifier, digitThreeKeycode,
                    quotedblKeysym, 0, QStringLiteral("\""));
    QApplication::sendEvent(popover.view.searchField(), &press);

    QCOMPARE(fixture.pasteboard().text().value_or(QString()), "item 2");
    QTRY_COMPARE(popover.events, QStringList{"close"});
    // The event must be used up by the choice. Otherwise the quotation mark would end up as search
    // text, which is kept for the next opening.
    QVERIFY(popover.view.searchField()->text().isEmpty());
}

void TestMenuBarPopoverView::choosingByClick_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pasteAfterChoosing");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("click") << Qt::KeyboardModifiers() << false << QStringList{"close"};
    // The modifier is read from the click itself, so Shift has to be held at that moment; with the
    // setting on, no modifier is needed.
    QTest::newRow("shift+click pastes")
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << QStringList{"close", "paste"};
    QTest::newRow("click pastes after choosing")
        << Qt::KeyboardModifiers() << true << QStringList{"close", "paste"};
}

void TestMenuBarPopoverView::choosingByClick()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pasteAfterChoosing);
    QFETCH(QStringList, events);

    TestStoreFixture fixture;
    fixture.seed(numberedItems(fixture, 3));
    fixture.settings().setPasteAfterChoosing(pasteAfterChoosing);
    Popover popover(fixture);
    QVERIFY(popover.open());

    // Row 2 is neither current nor newest at opening, so the copied text proves that the clicked
    // row was used.
    QTest::mouseClick(popover.list().viewport(), Qt::LeftButton, modifiers, popover.rowCentre(2));
    QCOMPARE(fixture.pasteboard().text().value_or(QString()), "item 2");
    QTRY_COMPARE(popover.events, events);
}

void TestMenuBarPopoverView::escapeClosesAndHidesTheCard()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("preview me", 10)});
    Popover popover(fixture);
    QVERIFY(popover.open());
    QVERIFY(popover.showCardFor(0));

    popover.press(QKeyCombination(Qt::Key_Escape));
    // Compared without waiting: Escape closes during the key press, whereas choosing an item
    // closes on a later turn.
    QCOMPARE(popover.events, QStringList{"close"});
    QVERIFY(!popover.preview.isPanelVisible());
    QVERIFY(!popover.view.isVisible());
    // Closing this way is no choice, so the clipboard keeps what it had although a row was
    // current.
    QCOMPARE(fixture.pasteboard().writesByApp(), 0);
}

void TestMenuBarPopoverView::keyboardCurrentRowShowsItsCardAfterTheDelay()
{
    TestStoreFixture fixture;
    fixture.seed(numberedItems(fixture, 30));
    Popover popover(fixture);
    QVERIFY(popover.open());
    // The newest row is current at opening without asking for a card.
    QVERIFY(!popover.view.isPreviewPending());

    // Starts from row 0, so this also scrolls the list to its end. A row reached by key asks for
    // its card just as a hovered one does.
    popover.press(QKeyCombination(Qt::ControlModifier, Qt::Key_End));
    QVERIFY(popover.view.isPreviewPending());
    // Read after the key has scrolled the list; before that, row 29 lay outside the visible part
    // and its frame would give a wrong place.
    const QRect row = popover.list().rowFrameInScreen(popover.index(29));
    QTest::qWait(1200);
    QVERIFY(!popover.preview.isPanelVisible());
    QTRY_VERIFY(popover.preview.isPanelVisible());
    QCOMPARE(popover.preview.shownItemId(), popover.item(29).id);
    const MenuBarPreviewPanel* panel = popover.preview.panel();
    QCOMPARE(panel->pos(),
             PreviewPanelLayout::panelPosition(popover.view.frameGeometry(), panel->size(), row,
                                               panel->screen()->availableGeometry()));

    // Moving on takes the card away shortly and shows the next row's later.
    popover.press(QKeyCombination(Qt::Key_Up));
    QVERIFY(popover.preview.isClosePending());
    // The closing card and the new row's delay run side by side. The comparison waits until the
    // card belongs to row 28.
    QTRY_COMPARE(popover.preview.shownItemId(), popover.item(28).id);
}

void TestMenuBarPopoverView::keyboardStaysInTheSearchField()
{
    TestStoreFixture fixture;
    fixture.seed(numberedItems(fixture, 3));
    Popover popover(fixture);
    QVERIFY(popover.open());
    popover.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&popover.view));
    QTRY_COMPARE(QApplication::focusWidget(), popover.view.searchField());

    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Tab), QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab),
          QKeyCombination(Qt::Key_Down)}) {
        // Sent to whichever widget has the focus, as a real key would be. The check after each key
        // stops the test at the first one that moved the focus.
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QCOMPARE(QApplication::focusWidget(), popover.view.searchField());
    }
    // A click could move the focus where the keys cannot, so the footer button must not take it
    // either.
    QTest::mouseClick(popover.view.settingsButton(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), popover.view.searchField());
}

void TestMenuBarPopoverView::picturesShowTheirThumbnailAndCaptionUnlessSensitive()
{
    FakeStoreFixture fixture;
    fixture.seed({pictureItem(fixture, QSize(1920, 1080), 10),
                  pictureItem(fixture, QSize(800, 600), 20, true), fixture.makeItem("text", 30)});
    // The cache is shared by the whole process, so entries from other tests have to go before
    // entries can be counted.
    ThumbnailCache::shared().clear();
    Popover popover(fixture);
    QVERIFY(popover.open());
    // Rendering the view makes the rows paint now, and with them the thumbnails they need, so the
    // count below does not depend on when the next repaint happens.
    popover.view.grab();
    // The sensitive picture's thumbnail is never decoded.
    QCOMPARE(ThumbnailCache::shared().count(), 1);

    const QString caption = QStringLiteral("Image 1920 \u00d7 1080 (PNG)");
    QCOMPARE(popover.index(0).data(Qt::AccessibleTextRole).toString(), caption);
    QCOMPARE(popover.index(1).data(Qt::AccessibleTextRole).toString(), "Sensitive item hidden");
    // A picture's row is as high as a text's.
    QCOMPARE(popover.list().visualRect(popover.index(0)).height(),
             popover.list().visualRect(popover.index(2)).height());

    QVERIFY(popover.showCardFor(0));
    // The reference is used again after the second row is hovered, which relies on the same panel
    // showing both cards.
    const MenuBarFloatingPreviewView& card = popover.preview.panel()->card();
    QVERIFY(card.pictureView()->isVisible());
    // The picture is scaled down by 8 both ways and keeps its shape: 1920 / 8 = 240 and 1080 / 8 =
    // 135.
    QCOMPARE(card.pictureView()->pixmap().deviceIndependentSize().toSize(), QSize(240, 135));
    QCOMPARE(card.textView()->toPlainText(), caption);
    QCOMPARE(card.size(), QSize(272, 195));

    popover.hover(1);
    QTRY_COMPARE(popover.preview.shownItemId(), popover.item(1).id);
    // The card that has just shown a picture must hide that part again, not merely change the
    // caption below it.
    QVERIFY(!card.pictureView()->isVisible());
    QCOMPARE(card.textView()->toPlainText(),
             QString(24, QChar(0x2022)) + "\nSensitive item hidden");
    // One entry more than after painting the list, although two cards have been shown since: the
    // card of the sensitive picture added none.
    QCOMPARE(ThumbnailCache::shared().count(), 2);
}

QTEST_MAIN(TestMenuBarPopoverView)
#include "tst_MenuBarPopoverView.moc"
