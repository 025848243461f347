// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakePasteSender.h"
#include "FakeStoreFixture.h"
#include "TestStoreFixture.h"
#include "settings/AppSettings.h"
#include "storage/SQLiteDatabase.h"
#include "ui/menubar/MenuBarController.h"
#include "ui/menubar/MenuBarPopoverView.h"
#include "ui/menubar/MenuBarPreviewPanel.h"
#include "ui/menubar/MenuBarPreviewPanelController.h"
#include "ui/menubar/PasteCoordinator.h"
#include "ui/menubar/PopoverFooterButton.h"
#include "ui/menubar/PopoverPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// A controller over a real store, with actions that record their calls.
class Controller
{
public:
    // The actions and the controller hold on to this object and its paste sender, so it must stay
    // where it was built. The surface is given by the test, which lets the Wayland behaviour be
    // tested on another platform.
    explicit Controller(StoreFixtureBase& fixture, PopoverSurface surface = PopoverSurface::popup)
        : controller(fixture.settings(), fixture.store(),
                     {.toggleMainWindow = [this] { actions.append("toggleMainWindow"); },
                      .openSettings =
                          [this] {
                              actions.append("openSettings");
                          }},
                     pasteSender, true, surface)
    {
    }

    MenuBarPopoverView& popover() const { return controller.popover(); }

    // This toggles, so it expects a closed popover. Called on an open one it closes it and returns
    // false.
    bool open()
    {
        controller.togglePopover();
        return controller.isPopoverShown() && QTest::qWaitForWindowExposed(&popover());
    }

    // Shows the card directly, without hovering over a row and waiting for the delay.
    void showCard(const ClipboardItem& item)
    {
        controller.previewPanel().showPreview(item, popover(), std::nullopt);
    }

    // The order matters: the controller comes last because its constructor is given the paste
    // sender, and so it is also destroyed before the sender and the list its actions write to.
    QStringList actions;
    FakePasteSender pasteSender;
    MenuBarController controller;
};

} // namespace

// Most tests build a fixture and then a Controller on it, in that order, because the controller
// works on the fixture's store and settings until it is destroyed.
class TestMenuBarController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trayIconHasTooltipIconAndNoMenu();
    void tooltipSaysWhyCopiesAreNotSaved();
    void onlyThePrimaryButtonToggles_data();
    void onlyThePrimaryButtonToggles();
    void popoverOpensAsAFocusedPopupAndClosesOnToggle();
    void withoutTrayGeometryThePopoverOpensAtThePointer();
    void onWaylandThePopoverIsAWindowThatClosesWhenItLosesTheFocus();
    void onWaylandThePreviewIsATooltipOfThePopover();
    void closingThePopoverHidesThePreview();
    void hidePreviewLeavesThePopoverOpen();
    void mainWindowButtonUsesTheActionAndCloses();
    void mainWindowVisibilityNamesTheButton();
    void settingsButtonOpensSettings();
    void accentChangeLeavesTheIconAlone();
    void chosenItemIsPastedIntoTheWindowActiveAtOpening_data();
    void chosenItemIsPastedIntoTheWindowActiveAtOpening();
    void anItemThatCannotBeReadIsNotPasted();
    void openingAgainCancelsAPasteWaitingForTheFocus();
};

void TestMenuBarController::trayIconHasTooltipIconAndNoMenu()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    QCOMPARE(tray.controller.statusItem().toolTip(), "Clipboard History");
    QVERIFY(!tray.controller.statusItem().icon().isNull());
    // Without a context menu, a secondary click reaches the program as a plain activation with its
    // own reason, which the next table covers.
    QCOMPARE(tray.controller.statusItem().contextMenu(), nullptr);
}

void TestMenuBarController::tooltipSaysWhyCopiesAreNotSaved()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    {
        // A second connection to the same database file takes SQLite's exclusive lock, so the
        // store's write fails with "database is locked". The inner block limits the lock to the
        // life of this connection.
        SQLiteDatabase shell(fixture.databasePath());
        shell.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("copied while locked"));
        // Polling by hand makes the store see the copy now, so the tooltip can be compared without
        // waiting.
        fixture.store().pollClipboard();
        QCOMPARE(tray.controller.statusItem().toolTip(),
                 "Clipboard History (not saving: database is locked)");
    }
    // Nobody polls or copies again here: the store has to try again by itself once the lock is
    // gone. The count of 1 then shows that the copy made during the lock was saved, and saved
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(tray.controller.statusItem().toolTip(), "Clipboard History", 5000);
    QCOMPARE(fixture.store().totalItemCount(), 1);
}

void TestMenuBarController::onlyThePrimaryButtonToggles_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("toggles");

    QTest::newRow("primary click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("secondary click") << QSystemTrayIcon::Context << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << false;
}

void TestMenuBarController::onlyThePrimaryButtonToggles()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, toggles);

    TestStoreFixture fixture;
    Controller tray(fixture);
    // Emitting the tray icon's own signal stands in for the click, as there may be no tray to
    // click in.
    Q_EMIT tray.controller.statusItem().activated(reason);
    QCOMPARE(tray.controller.isPopoverShown(), toggles);
    // After a primary click the second one closes the popover again. For the other reasons it was
    // closed all along, so both kinds of row end the same way.
    Q_EMIT tray.controller.statusItem().activated(reason);
    QVERIFY(!tray.controller.isPopoverShown());
}

void TestMenuBarController::popoverOpensAsAFocusedPopupAndClosesOnToggle()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    QVERIFY(tray.open());
    QCOMPARE(tray.popover().windowType(), Qt::Popup);
    QCOMPARE(tray.popover().size(), QSize(390, 540));
    QCOMPARE(QApplication::activePopupWidget(), &tray.popover());
    // Focus may arrive some events after the window is exposed, hence the waiting comparison.
    QTRY_COMPARE(QApplication::focusWidget(), tray.popover().searchField());

    tray.controller.togglePopover();
    QVERIFY(!tray.controller.isPopoverShown());
    // Opens once more to show that closing by toggle leaves the controller ready for another
    // opening.
    QVERIFY(tray.open());
}

void TestMenuBarController::withoutTrayGeometryThePopoverOpensAtThePointer()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    // The test's premise: with a valid tray geometry there would be something other than the
    // pointer to open at.
    QVERIFY(!tray.controller.statusItem().geometry().isValid());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Counted from the available area's corner rather than from 0,0, so that the point is on the
    // screen even where a panel or another monitor shifts the origin.
    const QPoint pointer = available.topLeft() + QPoint(120, 80);
    QCursor::setPos(pointer);

    QVERIFY(tray.open());
    // The pointer is passed as a rectangle of one pixel, standing in for the tray icon's frame
    // that is absent here.
    QCOMPARE(tray.popover().pos(),
             PopoverPlacement::position(QRect(pointer, QSize(1, 1)), QSize(390, 540), available));
    // On a screen with less room than 390 by 540 the popover cannot fit, and it must then start at
    // the top left corner.
    QVERIFY(available.contains(tray.popover().geometry()) ||
            tray.popover().pos() == available.topLeft());
}

// A Wayland popup needs a parent surface; the compositor gives the keyboard
// to a top-level window.
void TestMenuBarController::onWaylandThePopoverIsAWindowThatClosesWhenItLosesTheFocus()
{
    TestStoreFixture fixture;
    Controller tray(fixture, PopoverSurface::toplevel);
    QVERIFY(tray.open());
    QCOMPARE(tray.popover().windowType(), Qt::Window);
    QVERIFY(tray.popover().windowFlags().testFlag(Qt::FramelessWindowHint));
    // Equal minimum and maximum sizes mean that the window cannot be resized, which a popup would
    // not need to state.
    QCOMPARE(tray.popover().minimumSize(), tray.popover().maximumSize());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QTRY_COMPARE(QApplication::focusWidget(), tray.popover().searchField());

    // A click on another window gives it the focus.
    QWidget elsewhere;
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    QApplication::setActiveWindow(&elsewhere);
    QTRY_VERIFY(!tray.controller.isPopoverShown());

    // open() toggles, so it succeeds only if the loss of focus really left the controller in its
    // closed state. Closing by toggle must still work after that.
    QVERIFY(tray.open());
    tray.controller.togglePopover();
    QVERIFY(!tray.controller.isPopoverShown());
}

void TestMenuBarController::onWaylandThePreviewIsATooltipOfThePopover()
{
    TestStoreFixture fixture;
    Controller tray(fixture, PopoverSurface::toplevel);
    QVERIFY(tray.open());
    tray.showCard(fixture.makeItem("card"));
    const MenuBarPreviewPanel* panel = tray.controller.previewPanel().panel();
    // The pointer is tested first because a controller that has shown no card yet has no panel.
    QVERIFY(panel != nullptr && panel->isVisible());
    // A tooltip surface takes no focus, so the popover stays open.
    QCOMPARE(panel->windowType(), Qt::ToolTip);
    // The compositor places a tooltip relative to its parent surface, so the panel's window must
    // name the popover's window as its transient parent.
    QCOMPARE(panel->windowHandle()->transientParent(), tray.popover().windowHandle());
    QVERIFY(tray.controller.isPopoverShown());
}

void TestMenuBarController::closingThePopoverHidesThePreview()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    QVERIFY(tray.open());
    tray.showCard(fixture.makeItem("card"));
    QVERIFY(tray.controller.previewPanel().isPanelVisible());

    // The card is a window of its own and would stay on the screen if closing the popover did not
    // take it along.
    tray.controller.togglePopover();
    QVERIFY(!tray.controller.isPopoverShown());
    QVERIFY(!tray.controller.previewPanel().isPanelVisible());
}

void TestMenuBarController::hidePreviewLeavesThePopoverOpen()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    QVERIFY(tray.open());
    tray.showCard(fixture.makeItem("card"));
    // A close due in five seconds is still waiting when the preview is hidden, so the test can see
    // that hiding also cancels it. A timer left behind could close a card shown later.
    tray.controller.previewPanel().scheduleClose(5000);

    tray.controller.hidePreview();
    QVERIFY(!tray.controller.previewPanel().isPanelVisible());
    QVERIFY(!tray.controller.previewPanel().isClosePending());
    QVERIFY(tray.controller.isPopoverShown());
}

void TestMenuBarController::mainWindowButtonUsesTheActionAndCloses()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    QVERIFY(tray.open());
    QTest::mouseClick(tray.popover().mainWindowButton(), Qt::LeftButton);
    // Comparing the whole list also shows that the action ran once and that no other action ran
    // with it.
    QCOMPARE(tray.actions, QStringList{"toggleMainWindow"});
    QVERIFY(!tray.controller.isPopoverShown());
}

void TestMenuBarController::mainWindowVisibilityNamesTheButton()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    // The popover has not been opened here: its button follows the main window while hidden too,
    // so it is right at the next opening.
    tray.controller.setMainWindowVisible(true);
    QCOMPARE(tray.popover().mainWindowButton()->text(), "Hide Dock App");
    tray.controller.setMainWindowVisible(false);
    QCOMPARE(tray.popover().mainWindowButton()->text(), "Open Dock App");
}

void TestMenuBarController::settingsButtonOpensSettings()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    QVERIFY(tray.open());
    QTest::mouseClick(tray.popover().settingsButton(), Qt::LeftButton);
    QCOMPARE(tray.actions, QStringList{"openSettings"});
}

void TestMenuBarController::accentChangeLeavesTheIconAlone()
{
    TestStoreFixture fixture;
    Controller tray(fixture);
    // Icons have no useful comparison of their own, so the drawn pixels at size 22 are compared.
    const QImage before = tray.controller.statusItem().icon().pixmap(22).toImage();
    // Goes through the choices one after another, so the icon must also be unchanged by a switch
    // from one accent to the next.
    for (const AccentColorChoice accent : allCases<AccentColorChoice>()) {
        fixture.settings().setAccentColorChoice(accent);
        QCOMPARE(tray.controller.statusItem().icon().pixmap(22).toImage(), before);
    }
}

void TestMenuBarController::chosenItemIsPastedIntoTheWindowActiveAtOpening_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("calls");

    // 42 is the number of the window that was active at opening. It has to be activated before the
    // keys are sent, and the keys are those chosen in the settings, not a fixed combination.
    QTest::newRow("shift+enter pastes with the chosen keys")
        << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringList{"activate 42", "keys shiftInsert"};
    // The setting to paste after choosing is left as the fixture has it, so plain Enter copies the
    // item and leaves the paste sender alone.
    QTest::newRow("enter only copies") << Qt::KeyboardModifiers() << QStringList();
}

void TestMenuBarController::chosenItemIsPastedIntoTheWindowActiveAtOpening()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, calls);

    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("paste me", 10)});
    fixture.settings().setPasteKeys(PasteKeys::shiftInsert);
    Controller tray(fixture);
    // Both values must be set before opening, because the target window is noted when the popover
    // opens. It must also be among the existing windows to be a target at choosing time.
    tray.pasteSender.active = 42;
    tray.pasteSender.existing = {42};
    QVERIFY(tray.open());
    // The editor lost the focus to the popover; it was the window in front.
    tray.pasteSender.active.reset();

    QTest::keyClick(tray.popover().searchField(), Qt::Key_Return, modifiers);
    QTRY_VERIFY(!tray.controller.isPopoverShown());
    // Compared after the popover has closed. The clipboard has to hold the chosen item before any
    // paste keys go out, or the other window would receive the old content.
    QCOMPARE(fixture.pasteboard().text().value_or(QString()), "paste me");
    QTRY_COMPARE(tray.pasteSender.calls, calls);
    // For the row that expects no calls, the waiting comparison passes at once on an empty list.
    // This pause gives an unwanted paste, or a second one, time to appear.
    QTest::qWait(50);
    QCOMPARE(tray.pasteSender.calls, calls);
}

// The clipboard keeps what was there before, perhaps a password kept out of
// the history: typing it into the window in front would give it away.
void TestMenuBarController::anItemThatCannotBeReadIsNotPasted()
{
    FakeStoreFixture fixture;
    // Ten characters more than lists hold, so the item in the list is cut and its whole text has
    // to be loaded from storage when it is chosen.
    fixture.seed({fixture.makeItem(QString(ClipboardItem::shownContentLength + 10, u'x'), 10)});
    // Only loading of content fails. The list itself can still be read, so there is a row to
    // choose.
    fixture.engine().failOn(FakeStorageEngine::Operation::loadContent);
    fixture.pasteboard().copyTextFromOtherApp(QStringLiteral("kept out of the history"));
    Controller tray(fixture);
    tray.pasteSender.active = 42;
    tray.pasteSender.existing = {42};
    QVERIFY(tray.open());
    tray.pasteSender.active.reset();

    // Shift+Enter asks for a paste, so the failed read has to stop both the write to the clipboard
    // and the keys that would follow.
    QTest::keyClick(tray.popover().searchField(), Qt::Key_Return, Qt::ShiftModifier);
    QTRY_VERIFY(!tray.controller.isPopoverShown());
    // The text copied by the other application is untouched: a failed read must not clear or
    // replace it.
    QCOMPARE(fixture.pasteboard().text().value_or(QString()), "kept out of the history");
    QTest::qWait(50);
    QCOMPARE(tray.pasteSender.calls, QStringList());
}

void TestMenuBarController::openingAgainCancelsAPasteWaitingForTheFocus()
{
    TestStoreFixture fixture;
    fixture.seed({fixture.makeItem("paste me", 10)});
    Controller tray(fixture);
    tray.pasteSender.active = 42;
    tray.pasteSender.existing = {42};
    // The editor takes its time to get the focus back.
    tray.pasteSender.pollsUntilFocus = 10;
    QVERIFY(tray.open());
    tray.pasteSender.active.reset();

    QTest::keyClick(tray.popover().searchField(), Qt::Key_Return, Qt::ShiftModifier);
    QTRY_VERIFY(!tray.controller.isPopoverShown());
    // Makes sure that the paste has reached its waiting state; otherwise the reopening below would
    // have nothing to cancel.
    QTRY_VERIFY(tray.controller.pasteCoordinator().isWaitingForFocus());
    QVERIFY(tray.open());
    // Nothing polls any more, so no key can follow.
    QVERIFY(!tray.controller.pasteCoordinator().isWaitingForFocus());
    // The window was activated for the first choice, but the keys that should have followed are
    // absent.
    QCOMPARE(tray.pasteSender.calls, QStringList{"activate 42"});
}

QTEST_MAIN(TestMenuBarController)
#include "tst_MenuBarController.moc"
