// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"
#include "SettingsTestDoubles.h"
#include "TestStoreFixture.h"
#include "settings/AppSettings.h"
#include "ui/common/Colors.h"
#include "ui/settings/SettingsBanner.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/ThemedActionButton.h"
#include "ui/settings/ToggleSwitch.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// One day in seconds, 86400. It is a double because the store's times are doubles too.
constexpr double day = 24 * 3600;

// What the setting behind `key` holds now, written as the file writes it.
QString currentValue(const AppSettings& settings, const QString& key)
{
    // Spells a bool as QVariant::toString() does, so the same expected text can be compared with
    // the setting and with the stored value.
    const auto text = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    if (key == u"launchAtLogin")
        return text(settings.launchAtLogin());
    if (key == u"startMonitoringImmediately")
        return text(settings.startMonitoringImmediately());
    if (key == u"showDockIcon")
        return text(settings.showDockIcon());
    // Enumerations kept as numbers are compared by their raw value, so one month gives "31" and
    // not its title in the picker.
    if (key == u"retentionPeriod")
        return QString::number(rawValue(settings.retentionPeriod()));
    if (key == u"captureMode")
        return rawValue(settings.captureMode());
    if (key == u"duplicateSuppressionWindow")
        return QString::number(rawValue(settings.duplicateSuppressionWindow()));
    if (key == u"previewLineCount")
        return QString::number(rawValue(settings.previewLineCount()));
    if (key == u"maximumItemSizeMegabytes")
        return QString::number(rawValue(settings.maximumItemSize()));
    if (key == u"recordImages")
        return text(settings.recordImages());
    if (key == u"themeMode")
        return rawValue(settings.themeMode());
    if (key == u"fontSizeChoice")
        return rawValue(settings.fontSizeChoice());
    if (key == u"accentColorChoice")
        return rawValue(settings.accentColorChoice());
    if (key == u"pasteAfterChoosing")
        return text(settings.pasteAfterChoosing());
    if (key == u"pasteKeys")
        return rawValue(settings.pasteKeys());
    // A key without a branch above gives a null string. In the wheel test that would compare equal
    // before and after whatever happened, so a key added to a data table needs its branch here
    // too.
    return {};
}

// Lets ViewFixture set up its store within the member initializer list. Every option other than
// the stored settings keeps its default.
TestStoreFixture::Options storing(const QVariantMap& stored)
{
    TestStoreFixture::Options options;
    options.storedSettings = stored;
    return options;
}

// A settings view over a real store on a temporary database.
struct ViewFixture
{
    // The view receives pointers to the other members, which are complete by then because they are
    // declared before it. The final argument is false here; the test with two screens passes true
    // for the embedded one.
    explicit ViewFixture(const QVariantMap& stored = {})
        : store(storing(stored)),
          view(SettingsViewServices{&store.settings(), &store.store(), &chooser, &prompter,
                                    AppVersion::fromStrings(QStringLiteral("1.0"),
                                                            QStringLiteral("7"))},
               false)
    {
    }

    // Searches the whole widget tree by object name and type. A missing widget ends the program
    // through qFatal, since the QVERIFY macros return without a value and cannot be used in a
    // function that returns a pointer. Callers may therefore use the result without a null check.
    template <typename T> T* find(const char* name)
    {
        auto* widget = view.findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no widget named %s", name);
        }
        return widget;
    }

    // Chooses the entry with this title, as a click in the pop-up does.
    void pick(const char* pickerName, const QString& entry)
    {
        auto* picker = find<QComboBox>(pickerName);
        const int index = picker->findText(entry);
        // A failure here returns from pick() alone. The calling test is marked as failed but runs
        // on to its next line.
        QVERIFY2(index >= 0, qPrintable(entry));
        // A combo box reports no change when the index stays the same, so a test must choose an
        // entry other than the one shown to have any effect.
        picker->setCurrentIndex(index);
    }

    QString text(const char* labelName) { return find<QLabel>(labelName)->text(); }

    // The order of these members matters: they are destroyed from the bottom up, so the view goes
    // first, while the store, settings, chooser and prompter it points to still exist.
    TestStoreFixture store;
    ScriptedChooser chooser;
    ScriptedPrompter prompter;
    SettingsView view;
};

} // namespace

// Checks the settings screen from its controls through to the settings object and the stored
// values, and back from the settings to the controls. Each test builds its own fixture, so no
// stored value or history passes from one to the next. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row with fresh objects.
class TestSettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachControlChangesItsSettingAndTheFile_data();
    void eachControlChangesItsSettingAndTheFile();
    void controlsShowChangesMadeElsewhere();
    void pickersListEveryCaseInOrder();
    void retentionChangeAsksFirst_data();
    void retentionChangeAsksFirst();
    void wheelOverAPickerScrollsTheForm_data();
    void wheelOverAPickerScrollsTheForm();
    void tabWalksTheControlsTopToBottom();
    void recordEveryCopyReplacesTheSuppressionRows();
    void secondBannerRestartsTheDismissal();
    void bannerColourAndShadowFollowKindAndTheme();
    void auroraThemesLiftTheActionButtons();
    void aboutShowsVersionDeveloperAndFigures();
    void aboutCountsFollowTheHistory();
    void aboutFallsBackToZeroWhenStorageCannotAnswer();
};

// Each row names a control, what to choose in it, the setting's key and the text expected
// afterwards. The expected text must differ from the default, which is why toggles that start
// switched on, such as the dock icon, expect "false".
void TestSettingsView::eachControlChangesItsSettingAndTheFile_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("entry"); // empty for a toggle, which is clicked
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("launch at login") << "launchAtLoginToggle"
                                     << ""
                                     << "launchAtLogin"
                                     << "true";
    QTest::newRow("start monitoring") << "startMonitoringImmediatelyToggle"
                                      << ""
                                      << "startMonitoringImmediately"
                                      << "true";
    QTest::newRow("dock icon") << "showDockIconToggle"
                               << ""
                               << "showDockIcon"
                               << "false";
    QTest::newRow("capture mode") << "captureModePicker"
                                  << "Record Every Copy"
                                  << "captureMode"
                                  << "recordEveryCopy";
    // The title and the stored value differ in unit: "1 Minute" is kept as 60 seconds, and "Off"
    // in the next row as 0.
    QTest::newRow("suppression window") << "duplicateSuppressionWindowPicker"
                                        << "1 Minute"
                                        << "duplicateSuppressionWindow"
                                        << "60";
    QTest::newRow("suppression off") << "duplicateSuppressionWindowPicker"
                                     << "Off"
                                     << "duplicateSuppressionWindow"
                                     << "0";
    QTest::newRow("preview lines") << "previewLineCountPicker"
                                   << "10"
                                   << "previewLineCount"
                                   << "10";
    QTest::newRow("largest item") << "maximumItemSizePicker"
                                  << "10 MB"
                                  << "maximumItemSizeMegabytes"
                                  << "10";
    QTest::newRow("record images") << "recordImagesToggle"
                                   << ""
                                   << "recordImages"
                                   << "false";
    QTest::newRow("theme") << "themeModePicker"
                           << "Aurora Ember Dark"
                           << "themeMode"
                           << "auroraEmberDark";
    QTest::newRow("font size") << "fontSizeChoicePicker"
                               << "Large"
                               << "fontSizeChoice"
                               << "large";
    QTest::newRow("accent") << "accentColorChoicePicker"
                            << "Blue"
                            << "accentColorChoice"
                            << "blue";
    QTest::newRow("paste after choosing") << "pasteAfterChoosingToggle"
                                          << ""
                                          << "pasteAfterChoosing"
                                          << "true";
    QTest::newRow("paste keys") << "pasteKeysPicker"
                                << "Ctrl+Shift+V"
                                << "pasteKeys"
                                << "ctrlShiftV";
}

void TestSettingsView::eachControlChangesItsSettingAndTheFile()
{
    QFETCH(QString, control);
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    ViewFixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // Guards the row itself: had the setting held the expected value from the start, the checks
    // below would prove nothing.
    QVERIFY(currentValue(f.store.settings(), key) != expected);
    // Created after the view is built and shown, so it counts only the changes that using the
    // control causes.
    QSignalSpy changes(&f.store.settings(), &AppSettings::changed);

    // Holds the Latin-1 bytes for the rest of the test, because find() and pick() take a plain
    // pointer into them.
    const QByteArray name = control.toLatin1();
    if (entry.isEmpty()) {
        auto* toggle = f.find<ToggleSwitch>(name.constData());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->isChecked(), expected == u"true");
    } else {
        f.pick(name.constData(), entry);
    }

    // Exactly one signal is expected: a control that wrote its setting twice, or wrote a second
    // setting along with it, would fail here.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(currentValue(f.store.settings(), key), expected);
    // Reads the storage behind the settings, so a value changed in memory but not saved is caught.
    // toString() brings numbers and bools to the form of the table, for example 60 to "60".
    QCOMPARE(f.store.memorySettings().storedValue(key).toString(), expected);
    // This setting also acts outside the settings: switching it on must end with a registration
    // among the login items.
    if (key == u"launchAtLogin") {
        QCOMPARE(f.store.loginItems().calls().constLast(), QStringLiteral("register"));
    }
}

// Changes settings in three ways, by a picker, by a toggle and directly on the settings object,
// and expects both screens to follow each time. Neither screen is shown, which these checks do not
// need.
void TestSettingsView::controlsShowChangesMadeElsewhere()
{
    // The main window embeds a second screen over the same settings.
    ViewFixture f;
    // Shares the settings, store, chooser and prompter with the fixture's view. Being declared
    // after the fixture, it is destroyed before the objects it points to.
    SettingsView embedded(
        SettingsViewServices{&f.store.settings(), &f.store.store(), &f.chooser, &f.prompter}, true);
    AppSettings& settings = f.store.settings();

    f.pick("themeModePicker", QStringLiteral("Dark"));
    f.find<ToggleSwitch>("showDockIconToggle")->click();
    // Goes past the picker and its question, so both retention pickers have to take the value from
    // the settings' change signal.
    settings.setRetentionPeriod(RetentionPeriod::twoWeeks);

    QCOMPARE(embedded.findChild<QComboBox*>("themeModePicker")->currentText(),
             QStringLiteral("Dark"));
    QCOMPARE(embedded.findChild<ToggleSwitch*>("showDockIconToggle")->isChecked(), false);
    QCOMPARE(embedded.findChild<QComboBox*>("retentionPeriodPicker")->currentText(),
             QStringLiteral("2 Weeks"));
    QCOMPARE(f.find<QComboBox>("retentionPeriodPicker")->currentText(), QStringLiteral("2 Weeks"));
    // Showing a value is not choosing it: no confirmation was asked.
    QVERIFY(f.prompter.asked.isEmpty());
}

void TestSettingsView::pickersListEveryCaseInOrder()
{
    ViewFixture f;
    // Collects the titles of a picker from top to bottom. Comparing whole lists makes an
    // additional, missing or moved entry fail alike.
    const auto entries = [&](const char* name) {
        QStringList result;
        auto* picker = f.find<QComboBox>(name);
        for (int i = 0; i < picker->count(); ++i) {
            result.append(picker->itemText(i));
        }
        return result;
    };
    QCOMPARE(entries("retentionPeriodPicker"),
             QStringList(
                 {"1 Week", "2 Weeks", "1 Month", "2 Months", "3 Months", "6 Months", "1 Year"}));
    QCOMPARE(entries("duplicateSuppressionWindowPicker"),
             QStringList({"Off", "15 Seconds", "30 Seconds", "1 Minute"}));
    QCOMPARE(entries("themeModePicker"),
             QStringList({"System", "Light", "Dark", "Aurora Blue Light", "Aurora Blue Dark",
                          "Aurora Ember Light", "Aurora Ember Dark", "Aurora Gold Light",
                          "Aurora Gold Dark"}));
    QCOMPARE(entries("pasteKeysPicker"), QStringList({"Ctrl+V", "Shift+Insert", "Ctrl+Shift+V"}));
    // A fresh installation shows the defaults.
    QCOMPARE(f.find<QComboBox>("pasteKeysPicker")->currentText(), QStringLiteral("Ctrl+V"));
    // The data rows of the control test lean on these defaults: each chooses something else. A
    // changed default may need a new entry there as well.
    QVERIFY(!f.find<ToggleSwitch>("pasteAfterChoosingToggle")->isChecked());
    QCOMPARE(f.find<QComboBox>("retentionPeriodPicker")->currentText(), QStringLiteral("1 Month"));
    QCOMPARE(f.find<QComboBox>("captureModePicker")->currentText(),
             QStringLiteral("Suppress Consecutive Duplicates"));
    QCOMPARE(f.find<QComboBox>("duplicateSuppressionWindowPicker")->currentText(),
             QStringLiteral("15 Seconds"));
    QCOMPARE(f.find<QComboBox>("previewLineCountPicker")->currentText(), QStringLiteral("3"));
    QCOMPARE(f.find<QComboBox>("accentColorChoicePicker")->currentText(), QStringLiteral("Yellow"));
}

void TestSettingsView::retentionChangeAsksFirst_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("expectedDays");
    QTest::addColumn<QStringList>("expectedContents");
    QTest::addColumn<QString>("expectedBanner");

    const QString updated = QStringLiteral("Retention period updated.");
    // The period starts at 31 days. Cancelling keeps it and both items; accepting 7 days removes
    // the item of ten days at once, as 10 is more than 7.
    QTest::newRow("shorter, cancelled")
        << "1 Week" << false << 31 << QStringList({"new", "ten days old"}) << "";
    QTest::newRow("shorter, changed") << "1 Week" << true << 7 << QStringList({"new"}) << updated;
    // A longer period asks the same question, although both items are younger than either 31 or
    // 366 days and stay whatever the answer.
    QTest::newRow("longer, cancelled")
        << "1 Year" << false << 31 << QStringList({"new", "ten days old"}) << "";
    QTest::newRow("longer, changed")
        << "1 Year" << true << 366 << QStringList({"new", "ten days old"}) << updated;
}

void TestSettingsView::retentionChangeAsksFirst()
{
    QFETCH(QString, entry);
    QFETCH(bool, answer);
    QFETCH(int, expectedDays);
    QFETCH(QStringList, expectedContents);
    QFETCH(QString, expectedBanner);

    ViewFixture f({{"retentionPeriod", 31}});
    // Seeded with the older item first, while the expected lists have the newest first, as
    // allItems() returns them.
    f.store.seed({f.store.makeItem("ten days old", 10 * day), f.store.makeItem("new", 60)});
    // Has to be set before the choice: the picker asks while its index is being changed, so the
    // answer is used before pick() returns.
    f.prompter.answer = answer;

    f.pick("retentionPeriodPicker", entry);

    // One question, also after cancelling: putting the picker back to the old period changes its
    // index again and must not ask a second time.
    QCOMPARE(f.prompter.asked.size(), 1);
    const Confirmation& asked = f.prompter.asked.constFirst();
    QCOMPARE(asked.title, QStringLiteral("Change Retention Period?"));
    QCOMPARE(
        asked.message,
        QStringLiteral("Changing retention period will immediately wipe off your previous clips."));
    QCOMPARE(asked.confirmText, QStringLiteral("Change"));
    QVERIFY(asked.isDestructive);

    QCOMPARE(rawValue(f.store.settings().retentionPeriod()), expectedDays);
    QCOMPARE(f.store.memorySettings().storedValue("retentionPeriod").toInt(), expectedDays);
    // The raw value of a period is its number of days, so the number converts straight to the
    // enumeration. After cancelling, the picker must show "1 Month" again and not the entry that
    // was turned down.
    QCOMPARE(f.find<QComboBox>("retentionPeriodPicker")->currentText(),
             title(RetentionPeriod(expectedDays)));
    QStringList contents;
    for (const ClipboardItem& item : f.store.store().allItems()) {
        contents.append(item.content);
    }
    QCOMPARE(contents, expectedContents);
    QCOMPARE(f.view.bannerMessage(), expectedBanner);
    QCOMPARE(f.view.bannerIsError(), false);
}

void TestSettingsView::wheelOverAPickerScrollsTheForm_data()
{
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("key");

    QTest::newRow("theme") << "themeModePicker"
                           << "themeMode";
    QTest::newRow("font size") << "fontSizeChoicePicker"
                               << "fontSizeChoice";
    QTest::newRow("accent color") << "accentColorChoicePicker"
                                  << "accentColorChoice";
    QTest::newRow("capture mode") << "captureModePicker"
                                  << "captureMode";
    QTest::newRow("suppression window") << "duplicateSuppressionWindowPicker"
                                        << "duplicateSuppressionWindow";
    QTest::newRow("preview lines") << "previewLineCountPicker"
                                   << "previewLineCount";
    QTest::newRow("retention period") << "retentionPeriodPicker"
                                      << "retentionPeriod";
    QTest::newRow("paste keys") << "pasteKeysPicker"
                                << "pasteKeys";
}

void TestSettingsView::wheelOverAPickerScrollsTheForm()
{
    QFETCH(QString, picker);
    QFETCH(QString, key);

    ViewFixture fixture;
    // Low enough that the form cannot show all its rows and has something to scroll.
    fixture.view.resize(640, 320);
    fixture.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    auto* form = fixture.find<QScrollArea>("settingsForm");
    auto* box = fixture.find<QComboBox>(qPrintable(picker));
    // Brings the picker into the visible part of the form, where a user's pointer could be over
    // it.
    form->ensureWidgetVisible(box);
    const int index = box->currentIndex();
    const QString stored = currentValue(fixture.store.settings(), key);

    // One wheel notch each way, as a notch is 120 units. A picker on its first entry could only
    // move down and one on its last only up. The two notches could also cancel out and leave the
    // index as it was, so acceptance is checked after each one.
    for (const int delta : {-120, 120}) {
        const QPoint centre = box->rect().center();
        // Only the angle delta is set, with no pixel delta and no scroll phase, as an ordinary
        // mouse wheel reports it.
        QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        // Left to the parents: the application hands a wheel event from the
        // mouse on to them, up to the form, which scrolls.
        QVERIFY(!wheel.isAccepted());
    }

    QCOMPARE(box->currentIndex(), index);
    QCOMPARE(currentValue(fixture.store.settings(), key), stored);
    // Matters for the retention row: a wheel that changed that picker would have brought up the
    // question.
    QVERIFY(fixture.prompter.asked.isEmpty());
}

// Tab must follow what the eye reads: every control once, section after
// section, each one below the last, then back to the first.
void TestSettingsView::tabWalksTheControlsTopToBottom()
{
    ViewFixture fixture;
    fixture.view.resize(640, 480);
    fixture.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    // Keyboard focus belongs to the active window; without one, focusWidget() returns null and
    // there is nothing to send Tab to.
    QApplication::setActiveWindow(&fixture.view);
    QWidget* content = fixture.find<QScrollArea>("settingsForm")->widget();

    QList<QWidget*> controls;
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        // isVisibleTo() leaves out rows hidden by the current settings but keeps those merely
        // scrolled out of sight. The focus policy is a set of flags, so the test of one bit also
        // takes in strong and wheel focus.
        if (widget->isVisibleTo(content) && (widget->focusPolicy() & Qt::TabFocus) != 0) {
            controls << widget;
        }
    }
    // Keeps the walk from passing on a nearly empty list, should the filter above stop finding the
    // controls.
    QVERIFY(controls.size() >= 15);
    // Measures from the top of the form's content, so neither scrolling nor the nesting of rows in
    // sections affects the order.
    const auto top = [content](const QWidget* widget) {
        return widget->mapTo(content, QPoint(0, 0)).y();
    };
    // findChildren() follows the object tree and not the layout, hence the sort. Controls with an
    // equal top would have no defined order, so each is expected at a height of its own.
    std::sort(controls.begin(), controls.end(),
              [&](const QWidget* a, const QWidget* b) { return top(a) < top(b); });

    controls.first()->setFocus(Qt::OtherFocusReason);
    // Waits, as activating the window and moving the focus may take a turn of the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), controls.first());
    for (qsizetype step = 1; step < controls.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused == controls.at(step),
                 qPrintable(QStringLiteral("step %1: %2 instead of %3")
                                .arg(step)
                                .arg(focused != nullptr ? focused->objectName()
                                                        : QStringLiteral("nothing"),
                                     controls.at(step)->objectName())));
    }
    // Past the last control the form itself may take a stop (it scrolls with
    // the arrow keys); then the first control comes again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Allows up to three more stops outside the content. The loop ends as soon as a control inside
    // it has the focus, and the check below then demands that this is the first one.
    for (int stop = 0; stop < 3 && !content->isAncestorOf(QApplication::focusWidget()); ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), controls.first());
}

void TestSettingsView::recordEveryCopyReplacesTheSuppressionRows()
{
    // 60 seconds is not the default of 15, so a window that was reset while its row was hidden
    // would be noticed further down.
    ViewFixture f({{"duplicateSuppressionWindow", 60}});
    auto* row = f.find<QWidget>("suppressionWindowRow");
    auto* suppressionHelp = f.find<QLabel>("suppressionWindowHelp");
    auto* everyCopyHelp = f.find<QLabel>("recordEveryCopyHelp");
    // The view is never shown, so isVisible() would be false throughout. isVisibleTo() tells
    // whether the row would appear if the view did.
    QVERIFY(row->isVisibleTo(&f.view));
    QVERIFY(suppressionHelp->isVisibleTo(&f.view));
    QVERIFY(!everyCopyHelp->isVisibleTo(&f.view));

    f.pick("captureModePicker", QStringLiteral("Record Every Copy"));

    QVERIFY(!row->isVisibleTo(&f.view));
    QVERIFY(!suppressionHelp->isVisibleTo(&f.view));
    QVERIFY(everyCopyHelp->isVisibleTo(&f.view));
    QCOMPARE(everyCopyHelp->text(),
             QStringLiteral("Deduplication is turned off and every clipboard change is recorded."));
    // Recording every copy hides the window's row but keeps its value, which is back in the picker
    // once duplicates are suppressed again.
    QCOMPARE(f.store.settings().duplicateSuppressionWindow(), DuplicateSuppressionWindow::sixty);

    f.pick("captureModePicker", QStringLiteral("Suppress Consecutive Duplicates"));

    QVERIFY(row->isVisibleTo(&f.view));
    QVERIFY(suppressionHelp->isVisibleTo(&f.view));
    QVERIFY(!everyCopyHelp->isVisibleTo(&f.view));
    QCOMPARE(f.find<QComboBox>("duplicateSuppressionWindowPicker")->currentText(),
             QStringLiteral("1 Minute"));
}

void TestSettingsView::secondBannerRestartsTheDismissal()
{
    ViewFixture f;
    // The banner's isVisible() is true only while the view itself is on screen.
    f.view.show();
    auto* banner = f.find<SettingsBanner>("banner");
    QVERIFY(!banner->isVisible());

    f.view.showBanner(QStringLiteral("History exported successfully."), false);
    QVERIFY(banner->isVisible());
    // Uses up 2 of the first message's 3 seconds. With the 1.5 seconds waited later, 3.5 have
    // passed since the first message but only 1.5 since the second, so a timer that was not
    // restarted would have hidden the banner.
    QTest::qWait(2000);
    QVERIFY(banner->isVisible());

    f.view.showBanner(QStringLiteral("Import failed: broken"), true);
    QCOMPARE(f.find<QLabel>("bannerText")->text(), QStringLiteral("Import failed: broken"));
    QVERIFY(f.view.bannerIsError());
    // Past the first message's 3 seconds, inside the second's.
    QTest::qWait(1500);
    QVERIFY(banner->isVisible());
    QCOMPARE(f.view.bannerMessage(), QStringLiteral("Import failed: broken"));

    // About 1.5 seconds are left by now; the longer limit leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), 3000);
    QCOMPARE(f.view.bannerMessage(), QString());
    // The colour is kept for the next time.
    QVERIFY(f.view.bannerIsError());
}

void TestSettingsView::bannerColourAndShadowFollowKindAndTheme()
{
    ViewFixture f({{"themeMode", "light"}});
    auto* banner = f.find<SettingsBanner>("banner");
    const auto isRed = [](const QColor& c) {
        return c.red() > 2 * c.green() && c.red() > 2 * c.blue();
    };
    const auto isGreen = [](const QColor& c) {
        return c.green() > 2 * c.red() && c.green() > c.blue();
    };
    // Works on a copy made opaque, so the contrast with white text is that of the colour itself,
    // whatever lies behind the translucent banner.
    const auto readable = [](QColor c) {
        c.setAlpha(255);
        return SettingsBanner::whiteTextContrast(c) >= 4.5;
    };

    f.view.showBanner(QStringLiteral("Failed"), true);
    QVERIFY(isRed(banner->fillColor()));
    QVERIFY(readable(banner->fillColor()));
    // Compared with a tolerance because QColor keeps its channels as integers, so 0.88 does not
    // come back exactly.
    QVERIFY(qAbs(banner->fillColor().alphaF() - 0.88) < 0.01);
    QVERIFY(!banner->isShadowed());

    f.store.settings().setThemeMode(ThemeMode::auroraGoldDark);
    f.view.showBanner(QStringLiteral("Done"), false);
    QVERIFY(isGreen(banner->fillColor()));
    QVERIFY(readable(banner->fillColor()));
    QVERIFY(banner->isShadowed());

    // No new banner is shown after this change: the one already up must drop its shadow by itself.
    f.store.settings().setThemeMode(ThemeMode::dark);
    QVERIFY(!banner->isShadowed());
}

void TestSettingsView::auroraThemesLiftTheActionButtons()
{
    ViewFixture f({{"themeMode", "light"}, {"accentColorChoice", "blue"}});
    auto* exportButton = f.find<ThemedActionButton>("exportButton");
    auto* deleteButton = f.find<ThemedActionButton>("clearAllButton");
    QCOMPARE(exportButton->graphicsEffect(), nullptr);
    QCOMPARE(deleteButton->graphicsEffect(), nullptr);

    f.store.settings().setThemeMode(ThemeMode::auroraBlueLight);
    // Without a drop shadow this gives an invalid colour, whose rgb() is black. A missing shadow
    // therefore fails the tint comparisons instead of crashing.
    const auto shadowOf = [](QWidget* button) {
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect());
        return shadow != nullptr ? shadow->color() : QColor();
    };
    // Each casts a soft shadow of its own tint: the accent, or red for deleting.
    QColor shadow = shadowOf(exportButton);
    // rgb() disregards the alpha channel, so the tint is checked here and the strength of the
    // shadow on the next line.
    QCOMPARE(shadow.rgb(), Colors::accent(AccentColorChoice::blue, ColorScheme::light).rgb());
    QVERIFY(qAbs(shadow.alphaF() - 0.22) < 0.01);
    QCOMPARE(shadowOf(deleteButton).rgb(), ThemedActionButton::red(ColorScheme::light).rgb());

    // The theme stays the same, so the shadow has to follow the accent's own change.
    f.store.settings().setAccentColorChoice(AccentColorChoice::red);
    QCOMPARE(shadowOf(exportButton).rgb(),
             Colors::accent(AccentColorChoice::red, ColorScheme::light).rgb());

    // Leaving the aurora themes must remove the effect altogether: the pointer is null again, as
    // it was at the start.
    f.store.settings().setThemeMode(ThemeMode::system);
    QCOMPARE(exportButton->graphicsEffect(), nullptr);
}

void TestSettingsView::aboutShowsVersionDeveloperAndFigures()
{
    ViewFixture f;
    QCOMPARE(f.text("applicationValue"), QStringLiteral("Wrenfold Pro"));
    QCOMPARE(f.text("versionValue"), QStringLiteral("1.0 (7)"));
    QCOMPARE(f.text("developerValue"), QStringLiteral("Wrenfold contributors"));
    // The size of a real database file is not fixed, so only the presence of a figure is checked.
    QVERIFY(!f.text("storageUsageValue").isEmpty());

    SettingsViewServices unknown{&f.store.settings(), &f.store.store(), &f.chooser, &f.prompter};
    // The two parts fall back separately, which gives "Unknown (Unknown)" below.
    unknown.version = AppVersion::fromStrings(QString(), QString());
    SettingsView withoutVersion(unknown, false);
    QCOMPARE(withoutVersion.findChild<QLabel*>("versionValue")->text(),
             QStringLiteral("Unknown (Unknown)"));
}

void TestSettingsView::aboutCountsFollowTheHistory()
{
    ViewFixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QCOMPARE(f.text("itemCountValue"), QStringLiteral("0"));

    f.store.pasteboard().copyTextFromOtherApp(QStringLiteral("first"));
    // Polled by hand, so the copy is in the store when the call returns and the test need not wait
    // for a timer.
    f.store.store().pollClipboard();
    QCOMPARE(f.text("itemCountValue"), QStringLiteral("1"));

    // Counted again when the hidden screen comes back.
    f.view.hide();
    // Done while the view is hidden. The count then becomes 3 and not 4, because seeding replaces
    // the item copied before.
    f.store.seed({f.store.makeItem("a"), f.store.makeItem("b"), f.store.makeItem("c")});
    f.view.show();
    QCOMPARE(f.text("itemCountValue"), QStringLiteral("3"));
}

void TestSettingsView::aboutFallsBackToZeroWhenStorageCannotAnswer()
{
    // Grouping separators of the user's language must not creep into the count.
    const QLocale previous;
    // In this locale 1234 would be written "1,234" if the label used the language's number format,
    // so a stray separator shows up whatever machine runs the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale belongs to the whole process. The guard restores it even when a failed
    // check returns early, so no later test inherits it.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

    QList<ClipboardItem> rows;
    for (int i = 0; i < 1234; ++i) {
        rows.append(ClipboardItem::create(QString::number(i), 1'700'000'000.0 + i));
    }
    FakeStoreFixture::FakeOptions options;
    options.rows = rows;
    options.storedSettings = {{"retentionPeriod", 366}};
    // The rows are one second apart and the last lies 1233 seconds after the first, so a clock at
    // 2000 puts them all in the past and well within the 366 days kept.
    options.now = 1'700'000'000.0 + 2000;
    FakeStoreFixture fake(options);
    ScriptedChooser chooser;
    ScriptedPrompter prompter;
    SettingsViewServices services{&fake.settings(), &fake.store(), &chooser, &prompter};
    {
        // Lives in a scope of its own, so it is gone before the engine is made to fail. The
        // figures checked afterwards come from a new view that never saw a working count.
        SettingsView view(services, false);
        QCOMPARE(view.findChild<QLabel*>("itemCountValue")->text(), QStringLiteral("1234"));
    }

    fake.engine().failOn(FakeStorageEngine::Operation::totalItemCount);
    // A negative size cannot be a real figure; the view is expected to show it as zero bytes.
    fake.engine().setStorageSizeBytes(-1);
    SettingsView view(services, false);
    QCOMPARE(view.findChild<QLabel*>("itemCountValue")->text(), QStringLiteral("0"));
    // Formatted with the default locale set above, so the expected text follows the same rules as
    // the label.
    QCOMPARE(view.findChild<QLabel*>("storageUsageValue")->text(), QLocale().formattedDataSize(0));
}

// Provides main() with an application object and runs the slots in the order of their declaration.
// The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
