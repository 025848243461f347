// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeLoginItemService.h"
#include "StdoutCapture.h"
#include "settings/AppSettings.h"
#include "settings/Subscribe.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// An INI settings file in a temporary folder, holding what an earlier run (or
// a hand edit) left there, and the settings objects loaded from it.
class SettingsFile
{
public:
    // `iniLines` are written under [General], where top-level keys live.
    explicit SettingsFile(const QStringList& iniLines = {})
    {
        // A fresh install is a missing file, not an empty one, so nothing is created here.
        if (iniLines.isEmpty()) {
            return;
        }
        QFile file(path());
        if (file.open(QIODevice::WriteOnly)) {
            // QSettings reads keys under [General] without a prefix, so a line
            // "retentionPeriod=30" becomes the key retentionPeriod. The file is closed at the end
            // of this block, before a load can read it.
            file.write(("[General]\n" + iniLines.join(u'\n') + u'\n').toUtf8());
        }
    }

    QString path() const { return m_folder.filePath(QStringLiteral("Wrenfold.conf")); }

    // The raw bytes on disk, so that even a rewrite with equal values but other formatting would
    // show. A file that is missing or cannot be opened reads as empty.
    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The service that loaded settings report to. Its record includes the call made during load(),
    // so a test interested in later calls has to clear it first.
    FakeLoginItemService& loginItems() { return m_loginItems; }

    std::unique_ptr<AppSettings> load(bool darkAppearance = false)
    {
        // A new QSettings on the same path for each load stands for a new start of the program.
        return load(std::make_unique<QSettings>(path(), QSettings::IniFormat), darkAppearance);
    }

    std::unique_ptr<AppSettings> load(std::unique_ptr<QSettings> defaults,
                                      bool darkAppearance = false)
    {
        // The settings work with the service held here and with a file in the folder held here, so
        // the SettingsFile has to outlive them; the tests declare it first. The appearance is
        // passed as a function that returns a fixed answer, so no desktop is asked.
        return std::make_unique<AppSettings>(std::move(defaults), m_loginItems,
                                             [darkAppearance] { return darkAppearance; });
    }

    // Every key the file holds, with its text as stored.
    QMap<QString, QString> storedTexts() const
    {
        // QSettings objects on one file in one process see each other's changes at once. This map
        // therefore shows what has been set even if it has not reached the disk, whereas
        // contents() reads the disk.
        QSettings file(path(), QSettings::IniFormat);
        QMap<QString, QString> texts;
        for (const QString& key : file.allKeys()) {
            texts.insert(key, file.value(key).toString());
        }
        return texts;
    }

private:
    // The folder is deleted together with this object, and the settings file with it.
    QTemporaryDir m_folder;
    FakeLoginItemService m_loginItems;
};

// The spelling must match how QSettings stores a bool, because snapshots are compared with stored
// texts.
QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Every setting, each as the text of its stored form.
QMap<QString, QString> snapshot(const AppSettings& s)
{
    // The keys are those used in the file, so a snapshot compares directly with storedTexts(). A
    // new setting needs an entry here, in freshInstallValues() and in assignments(); if it is left
    // out here, the comparison with the file fails on the extra key.
    return {
        {QStringLiteral("launchAtLogin"), text(s.launchAtLogin())},
        {QStringLiteral("startMonitoringImmediately"), text(s.startMonitoringImmediately())},
        {QStringLiteral("showDockIcon"), text(s.showDockIcon())},
        {QStringLiteral("retentionPeriod"), QString::number(rawValue(s.retentionPeriod()))},
        {QStringLiteral("captureMode"), rawValue(s.captureMode())},
        {QStringLiteral("duplicateSuppressionWindow"),
         QString::number(rawValue(s.duplicateSuppressionWindow()))},
        {QStringLiteral("previewLineCount"), QString::number(rawValue(s.previewLineCount()))},
        {QStringLiteral("maximumItemSizeMegabytes"),
         QString::number(rawValue(s.maximumItemSize()))},
        {QStringLiteral("themeMode"), rawValue(s.themeMode())},
        {QStringLiteral("fontSizeChoice"), rawValue(s.fontSizeChoice())},
        {QStringLiteral("accentColorChoice"), rawValue(s.accentColorChoice())},
        {QStringLiteral("pasteAfterChoosing"), text(s.pasteAfterChoosing())},
        {QStringLiteral("pasteKeys"), rawValue(s.pasteKeys())},
        {QStringLiteral("recordImages"), text(s.recordImages())},
    };
}

// The defaults are spelled out instead of being taken from AppSettings, so a changed default makes
// tests fail. The tests of loading copy this map and replace one entry, which also proves that one
// odd value leaves the other settings alone.
const QMap<QString, QString>& freshInstallValues()
{
    static const QMap<QString, QString> values{
        {QStringLiteral("launchAtLogin"), QStringLiteral("false")},
        {QStringLiteral("startMonitoringImmediately"), QStringLiteral("true")},
        {QStringLiteral("showDockIcon"), QStringLiteral("true")},
        {QStringLiteral("retentionPeriod"), QStringLiteral("31")},
        {QStringLiteral("captureMode"), QStringLiteral("suppressConsecutiveDuplicates")},
        {QStringLiteral("duplicateSuppressionWindow"), QStringLiteral("15")},
        {QStringLiteral("previewLineCount"), QStringLiteral("3")},
        {QStringLiteral("maximumItemSizeMegabytes"), QStringLiteral("0")},
        {QStringLiteral("themeMode"), QStringLiteral("system")},
        {QStringLiteral("fontSizeChoice"), QStringLiteral("medium")},
        {QStringLiteral("accentColorChoice"), QStringLiteral("yellow")},
        {QStringLiteral("pasteAfterChoosing"), QStringLiteral("false")},
        {QStringLiteral("pasteKeys"), QStringLiteral("ctrlV")},
        {QStringLiteral("recordImages"), QStringLiteral("true")},
    };
    return values;
}

using Assignment = std::function<void(AppSettings&)>;

// One assignment of each setting, to a value other than its default unless
// the name says otherwise.
const QMap<QString, Assignment>& assignments()
{
    // The map is built on first use and kept, so the returned reference stays valid. Its keys
    // become the row names of the test that runs them.
    static const QMap<QString, Assignment> all{
        {QStringLiteral("launchAtLogin"),
         [](AppSettings& s) {
             s.setLaunchAtLogin(true);
         }},
        {QStringLiteral("launchAtLogin unchanged"),
         [](AppSettings& s) {
             // False is already the value of a fresh install. The row shows that assigning an
             // equal value still writes all keys, so a setter must not return early.
             s.setLaunchAtLogin(false);
         }},
        {QStringLiteral("startMonitoringImmediately"),
         [](AppSettings& s) {
             s.setStartMonitoringImmediately(false);
         }},
        {QStringLiteral("showDockIcon"),
         [](AppSettings& s) {
             s.setShowDockIcon(false);
         }},
        {QStringLiteral("retentionPeriod"),
         [](AppSettings& s) {
             s.setRetentionPeriod(RetentionPeriod::twelveMonths);
         }},
        {QStringLiteral("captureMode"),
         [](AppSettings& s) {
             s.setCaptureMode(CaptureMode::recordEveryCopy);
         }},
        {QStringLiteral("duplicateSuppressionWindow"),
         [](AppSettings& s) {
             // Off is stored as 0, so this row also shows that 0 loads back as a choice and is not
             // taken for a missing value.
             s.setDuplicateSuppressionWindow(DuplicateSuppressionWindow::off);
         }},
        {QStringLiteral("previewLineCount"),
         [](AppSettings& s) {
             s.setPreviewLineCount(PreviewLineCount::ten);
         }},
        {QStringLiteral("maximumItemSizeMegabytes"),
         [](AppSettings& s) {
             s.setMaximumItemSize(MaximumItemSize::fifty);
         }},
        {QStringLiteral("themeMode"),
         [](AppSettings& s) {
             s.setThemeMode(ThemeMode::auroraGoldDark);
         }},
        {QStringLiteral("fontSizeChoice"),
         [](AppSettings& s) {
             s.setFontSizeChoice(FontSizeChoice::small);
         }},
        {QStringLiteral("accentColorChoice"),
         [](AppSettings& s) {
             s.setAccentColorChoice(AccentColorChoice::red);
         }},
        {QStringLiteral("pasteAfterChoosing"),
         [](AppSettings& s) {
             s.setPasteAfterChoosing(true);
         }},
        {QStringLiteral("pasteKeys"),
         [](AppSettings& s) {
             s.setPasteKeys(PasteKeys::ctrlShiftV);
         }},
        {QStringLiteral("recordImages"),
         [](AppSettings& s) {
             s.setRecordImages(false);
         }},
    };
    return all;
}

} // namespace

// The tests follow one path: a SettingsFile plants the stored state, load() makes settings from
// it, and snapshot() and storedTexts() turn memory and file into maps of the same shape. Signals
// are caught by lambdas that run inside the setter, as sender and receiver share a thread, so what
// they note is the state at that very moment.
class TestAppSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshInstallLoadsDefaultsAndWritesNothing();
    void loadsStoredText_data();
    void loadsStoredText();
    void loadsValuesSetInThisProcess_data();
    void loadsValuesSetInThisProcess();
    void everyAssignmentRewritesAllKeys_data();
    void everyAssignmentRewritesAllKeys();
    void normalisedValuesAreWrittenAtTheNextChange();
    void assignmentAnnouncesStoresPublishesPersistsInOrder();
    void launchAtLoginIsSyncedBeforeTheChangeCompletes();
    void streamDeliversCurrentValueThenEveryAssignment();
    void loginItemFollowsStoredPreferenceAtStart_data();
    void loginItemFollowsStoredPreferenceAtStart();
    void refusedLoginItemUpdateIsPrintedAndKeepsTheChoice_data();
    void refusedLoginItemUpdateIsPrintedAndKeepsTheChoice();
};

void TestAppSettings::freshInstallLoadsDefaultsAndWritesNothing()
{
    SettingsFile file;
    const auto settings = file.load();

    QCOMPARE(snapshot(*settings), freshInstallValues());
    // Not one key may be stored, although the settings in memory all have values: the defaults
    // stay out of the file until something is assigned.
    QVERIFY(file.storedTexts().isEmpty());
}

// Each row stores one text and names the text the setting should have after loading. Text that is
// no valid choice gives the default, and the invalid ones are picked so that a more lenient
// reading would give another result.
void TestAppSettings::loadsStoredText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("darkAppearance");
    QTest::addColumn<QString>("expected");

    const QString retention = QStringLiteral("retentionPeriod");
    const QString window = QStringLiteral("duplicateSuppressionWindow");
    const QString preview = QStringLiteral("previewLineCount");
    const QString theme = QStringLiteral("themeMode");

    QTest::newRow("retention 7") << retention << "7" << false << "7";
    QTest::newRow("retention 30 is no case") << retention << "30" << false << "31";
    // A sign is accepted, so numbers are compared by value and not by their text.
    QTest::newRow("retention with plus sign") << retention << "+14" << false << "14";
    QTest::newRow("retention as words") << retention << "one week" << false << "31";
    // 45 lies between the choices 30 and 60, yet the result is the default 15: a number that is no
    // case is not rounded to a neighbour.
    QTest::newRow("window 45 is no case") << window << "45" << false << "15";
    // Conversions such as toInt() return 0 on failure, and 0 is a real choice here. The two must
    // be told apart, as this row and the decimal one below show together.
    QTest::newRow("window 0 is off, not the default") << window << "0" << false << "0";
    QTest::newRow("window 60") << window << "60" << false << "60";
    QTest::newRow("window negative") << window << "-30" << false << "15";
    // Read as a number this would be 30, a valid choice; text with a decimal point is refused
    // instead.
    QTest::newRow("window decimal") << window << "30.0" << false << "15";
    // 0x1e is 30 as well, so a reader that detects the base by itself would wrongly accept it.
    QTest::newRow("window hexadecimal") << window << "0x1e" << false << "15";
    // 2^32 + 30: truncating to 32 bits would read 30.
    QTest::newRow("window beyond int range") << window << "4294967326" << false << "15";
    QTest::newRow("preview 2 is no case") << preview << "2" << false << "3";
    QTest::newRow("preview 10") << preview << "10" << false << "10";
    QTest::newRow("preview 1") << preview << "1" << false << "1";
    const QString largest = QStringLiteral("maximumItemSizeMegabytes");
    QTest::newRow("largest item 10") << largest << "10" << false << "10";
    QTest::newRow("largest item 0 is no limit") << largest << "0" << false << "0";
    // The default is no limit, so 20 becomes 0 and not the next smaller choice, 10.
    QTest::newRow("largest item 20 is no case") << largest << "20" << false << "0";
    QTest::newRow("largest item as words") << largest << "fifty" << false << "0";
    QTest::newRow("capture record every copy") << "captureMode"
                                               << "recordEveryCopy" << false << "recordEveryCopy";
    QTest::newRow("capture unknown") << "captureMode"
                                     << "everything" << false << "suppressConsecutiveDuplicates";
    // A comma makes the INI reader return a list, which is not a string.
    QTest::newRow("capture list") << "captureMode"
                                  << "recordEveryCopy,x" << false
                                  << "suppressConsecutiveDuplicates";
    QTest::newRow("theme raw value") << theme << "auroraGoldDark" << false << "auroraGoldDark";
    // A light theme on a dark desktop: a complete name is the user's choice and must not be
    // adapted.
    QTest::newRow("theme raw value ignores appearance")
        << theme << "auroraBlueLight" << true << "auroraBlueLight";
    // The legacy name says neither light nor dark, so the desktop's appearance at loading
    // completes it: auroraEmber with true becomes auroraEmberDark, and with false
    // auroraEmberLight.
    QTest::newRow("legacy ember, dark desktop")
        << theme << "auroraEmber" << true << "auroraEmberDark";
    QTest::newRow("legacy ember, light desktop")
        << theme << "auroraEmber" << false << "auroraEmberLight";
    QTest::newRow("legacy blue, dark desktop") << theme << "auroraBlue" << true << "auroraBlueDark";
    QTest::newRow("legacy gold, light desktop")
        << theme << "auroraGold" << false << "auroraGoldLight";
    // Names are matched with their case, so this is an unknown theme and not the legacy one.
    QTest::newRow("legacy name in other case") << theme << "AuroraEmber" << true << "system";
    QTest::newRow("theme unknown") << theme << "midnight" << true << "system";
    QTest::newRow("font large") << "fontSizeChoice"
                                << "large" << false << "large";
    QTest::newRow("font unknown") << "fontSizeChoice"
                                  << "huge" << false << "medium";
    QTest::newRow("accent blue") << "accentColorChoice"
                                 << "blue" << false << "blue";
    QTest::newRow("accent unknown") << "accentColorChoice"
                                    << "green" << false << "yellow";
    QTest::newRow("launch at login true") << "launchAtLogin"
                                          << "true" << false << "true";
    // QVariant::toBool() would turn yes, 1 and TRUE into true. This row and the next two show that
    // the exact word is required.
    QTest::newRow("launch at login as a word") << "launchAtLogin"
                                               << "yes" << false << "false";
    QTest::newRow("launch at login as 1") << "launchAtLogin"
                                          << "1" << false << "false";
    QTest::newRow("launch at login in capitals") << "launchAtLogin"
                                                 << "TRUE" << false << "false";
    QTest::newRow("monitoring false") << "startMonitoringImmediately"
                                      << "false" << false << "false";
    // Here the default is true and a lenient reading of 0 would give false, so the result shows
    // that the text was refused.
    QTest::newRow("monitoring as 0") << "startMonitoringImmediately"
                                     << "0" << false << "true";
    QTest::newRow("dock icon false") << "showDockIcon"
                                     << "false" << false << "false";
    QTest::newRow("paste after choosing true") << "pasteAfterChoosing"
                                               << "true" << false << "true";
    QTest::newRow("paste after choosing as 1") << "pasteAfterChoosing"
                                               << "1" << false << "false";
    QTest::newRow("record images false") << "recordImages"
                                         << "false" << false << "false";
    QTest::newRow("record images as 0") << "recordImages"
                                        << "0" << false << "true";
    QTest::newRow("paste keys shift insert") << "pasteKeys"
                                             << "shiftInsert" << false << "shiftInsert";
    QTest::newRow("paste keys ctrl shift v") << "pasteKeys"
                                             << "ctrlShiftV" << false << "ctrlShiftV";
    QTest::newRow("paste keys as a title") << "pasteKeys"
                                           << "Ctrl+V" << false << "ctrlV";
    // The same name with a small s is accepted above, so the case alone makes this one fall back.
    QTest::newRow("paste keys in other case") << "pasteKeys"
                                              << "ShiftInsert" << false << "ctrlV";
}

void TestAppSettings::loadsStoredText()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, darkAppearance);
    QFETCH(QString, expected);

    // The line is written as raw text, so the INI reader's own handling of it is part of the test.
    // Numbers and booleans arrive from it as strings.
    SettingsFile file({key + u'=' + stored});
    const QByteArray before = file.contents();
    const auto settings = file.load(darkAppearance);

    QMap<QString, QString> expectedValues = freshInstallValues();
    // One entry is replaced and the whole map compared, so a side effect on another setting would
    // fail the row as well.
    expectedValues[key] = expected;
    QCOMPARE(snapshot(*settings), expectedValues);
    // Loading never writes: the odd value stays until the next change.
    QCOMPARE(file.contents(), before);
}

// Values set in the running process keep their QVariant type, while those from a file are text.
// These rows settle which types a setting accepts; a value that merely could be converted is
// refused.
void TestAppSettings::loadsValuesSetInThisProcess_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bool for a bool") << "launchAtLogin" << QVariant(true) << "true";
    QTest::newRow("false for a bool") << "showDockIcon" << QVariant(false) << "false";
    // QVariant would convert 1 to true, so the result false shows that an int is not taken for a
    // bool.
    QTest::newRow("int for a bool") << "launchAtLogin" << QVariant(1) << "false";
    QTest::newRow("int") << "retentionPeriod" << QVariant(7) << "7";
    QTest::newRow("long long") << "retentionPeriod" << QVariant(qlonglong(62)) << "62";
    QTest::newRow("unsigned") << "previewLineCount" << QVariant(5u) << "5";
    // A number as text has to be accepted, because that is the form in which a file delivers it.
    QTest::newRow("text of an int") << "retentionPeriod" << QVariant(QStringLiteral("93")) << "93";
    // True converts to 1, which is a valid line count. The default 3 shows that the type was
    // looked at before the value.
    QTest::newRow("bool for an int") << "previewLineCount" << QVariant(true) << "3";
    // 30.0 converts to the valid choice 30 without loss and is refused all the same.
    QTest::newRow("double for an int") << "duplicateSuppressionWindow" << QVariant(30.0) << "15";
    QTest::newRow("0 for an int") << "duplicateSuppressionWindow" << QVariant(0) << "0";
    QTest::newRow("string") << "accentColorChoice" << QVariant(QStringLiteral("red")) << "red";
    QTest::newRow("bool for paste after choosing")
        << "pasteAfterChoosing" << QVariant(true) << "true";
    QTest::newRow("bool for record images") << "recordImages" << QVariant(false) << "false";
    // The default is true, so a conversion of 0 to false would show.
    QTest::newRow("int for record images") << "recordImages" << QVariant(0) << "true";
    QTest::newRow("int for paste keys") << "pasteKeys" << QVariant(1) << "ctrlV";
    // QVariant turns a list with one item into that item's text, so without a look at the type
    // this would load as large.
    QTest::newRow("one-item list for a string")
        << "fontSizeChoice" << QVariant(QStringList{QStringLiteral("large")}) << "medium";
    // The bytes spell a valid theme and would convert to it; only a real string counts.
    QTest::newRow("bytes for a string")
        << "themeMode" << QVariant(QByteArrayLiteral("dark")) << "system";
}

void TestAppSettings::loadsValuesSetInThisProcess()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    SettingsFile file;
    auto defaults = std::make_unique<QSettings>(file.path(), QSettings::IniFormat);
    defaults->setValue(key, value);
    // The object that holds the typed value is itself handed over. Going through the file would
    // turn the value into text and repeat the test before.
    const auto settings = file.load(std::move(defaults));

    QMap<QString, QString> expectedValues = freshInstallValues();
    expectedValues[key] = expected;
    QCOMPARE(snapshot(*settings), expectedValues);
}

void TestAppSettings::everyAssignmentRewritesAllKeys_data()
{
    QTest::addColumn<QString>("assignment");
    // The rows come from the map, so an assignment added there is tested without a change here.
    for (const QString& name : assignments().keys()) {
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestAppSettings::everyAssignmentRewritesAllKeys()
{
    QFETCH(QString, assignment);

    SettingsFile file;
    // No file exists at this point, so all keys found afterwards were written by the one
    // assignment below.
    const auto settings = file.load();
    assignments().value(assignment)(*settings);

    // Booleans as true/false, integers as their raw values, strings as raw values.
    const QMap<QString, QString> inMemory = snapshot(*settings);
    // Comparing whole maps fails on a missing key and also on one that no setting accounts for.
    QCOMPARE(file.storedTexts(), inMemory);
    // What was written loads back to the same settings.
    QCOMPARE(snapshot(*file.load()), inMemory);
}

// Values corrected while loading stay as they were in the file until some setting is assigned;
// that one write then stores the corrected form of all of them.
void TestAppSettings::normalisedValuesAreWrittenAtTheNextChange()
{
    SettingsFile file({QStringLiteral("retentionPeriod=30"),
                       QStringLiteral("themeMode=auroraEmber"),
                       QStringLiteral("duplicateSuppressionWindow=45")});
    // Loaded as on a dark desktop, which is why the legacy theme name is later stored with Dark at
    // its end.
    const auto settings = file.load(true);
    QCOMPARE(file.storedTexts().value(QStringLiteral("retentionPeriod")), QStringLiteral("30"));

    // An unrelated setting is changed on purpose: the three odd values must be replaced though
    // none of them was assigned.
    settings->setAccentColorChoice(AccentColorChoice::blue);

    const QMap<QString, QString> stored = file.storedTexts();
    QCOMPARE(stored.value(QStringLiteral("retentionPeriod")), QStringLiteral("31"));
    QCOMPARE(stored.value(QStringLiteral("themeMode")), QStringLiteral("auroraEmberDark"));
    QCOMPARE(stored.value(QStringLiteral("duplicateSuppressionWindow")), QStringLiteral("15"));
    QCOMPARE(stored.value(QStringLiteral("accentColorChoice")), QStringLiteral("blue"));
}

// Listeners depend on this order: the old value can still be read at the announcement, the new one
// is in place when it is published, and the file is up to date by the last signal.
void TestAppSettings::assignmentAnnouncesStoresPublishesPersistsInOrder()
{
    SettingsFile file;
    const auto settings = file.load();
    QStringList events;
    // Called from within a slot, this shows what is stored at that moment. The word absent tells a
    // key not yet written from one holding the default.
    const auto storedTheme = [&file] {
        return file.storedTexts().value(QStringLiteral("themeMode"), QStringLiteral("absent"));
    };
    connect(settings.get(), &AppSettings::aboutToChange, this, [&] {
        events << QStringLiteral("aboutToChange holding %1").arg(rawValue(settings->themeMode()));
    });
    connect(settings.get(), &AppSettings::themeModeChanged, this, [&](ThemeMode theme) {
        events << QStringLiteral("themeModeChanged(%1) holding %2")
                      .arg(rawValue(theme), rawValue(settings->themeMode()));
    });
    // Must stay out of the list: all keys are rewritten, but the signal of a setting that was not
    // assigned is not sent.
    connect(settings.get(), &AppSettings::accentColorChoiceChanged, this,
            [&] { events << QStringLiteral("accentColorChoiceChanged"); });
    connect(settings.get(), &AppSettings::changed, this,
            [&] { events << QStringLiteral("changed, file holds %1").arg(storedTheme()); });

    settings->setThemeMode(ThemeMode::dark);

    const QStringList expected{
        QStringLiteral("aboutToChange holding system"),
        QStringLiteral("themeModeChanged(dark) holding dark"),
        QStringLiteral("changed, file holds dark"),
    };
    QCOMPARE(events, expected);
}

void TestAppSettings::launchAtLoginIsSyncedBeforeTheChangeCompletes()
{
    SettingsFile file;
    const auto settings = file.load();
    // Loading has already made a call to the service, which would otherwise stand before the one
    // expected below.
    file.loginItems().clearCalls();
    QStringList callsWhenPublished;
    QStringList callsWhenChanged;
    connect(settings.get(), &AppSettings::launchAtLoginChanged, this,
            [&] { callsWhenPublished = file.loginItems().calls(); });
    connect(settings.get(), &AppSettings::changed, this,
            [&] { callsWhenChanged = file.loginItems().calls(); });

    settings->setLaunchAtLogin(true);

    // The service is called between the two signals: not yet when the new value is published, but
    // already when the change is declared complete. A slot on changed() can therefore rely on the
    // login item having been updated.
    QCOMPARE(callsWhenPublished, QStringList());
    QCOMPARE(callsWhenChanged, QStringList{QStringLiteral("register")});
}

void TestAppSettings::streamDeliversCurrentValueThenEveryAssignment()
{
    // A stored value other than the default shows that the first delivery is the loaded value and
    // not a built-in one.
    SettingsFile file({QStringLiteral("retentionPeriod=14")});
    const auto settings = file.load();
    QList<RetentionPeriod> everyValue;
    QList<RetentionPeriod> distinctValues;
    // Both subscriptions deliver the current value at once, before any assignment, so each list
    // starts with two weeks.
    subscribe(settings.get(), &AppSettings::retentionPeriod, &AppSettings::retentionPeriodChanged,
              this, [&](RetentionPeriod value) { everyValue << value; });
    subscribeDistinct(settings.get(), &AppSettings::retentionPeriod,
                      &AppSettings::retentionPeriodChanged, this,
                      [&](RetentionPeriod value) { distinctValues << value; });

    settings->setRetentionPeriod(RetentionPeriod::oneWeek);
    // The repeated value tells the two apart: subscribe() passes it on, subscribeDistinct() drops
    // it.
    settings->setRetentionPeriod(RetentionPeriod::oneWeek);
    // Changing another setting must add nothing to either list.
    settings->setShowDockIcon(false);
    settings->setRetentionPeriod(RetentionPeriod::sixMonths);

    const QList<RetentionPeriod> expectedEvery{RetentionPeriod::twoWeeks, RetentionPeriod::oneWeek,
                                               RetentionPeriod::oneWeek,
                                               RetentionPeriod::sixMonths};
    const QList<RetentionPeriod> expectedDistinct{
        RetentionPeriod::twoWeeks, RetentionPeriod::oneWeek, RetentionPeriod::sixMonths};
    QCOMPARE(everyValue, expectedEvery);
    QCOMPARE(distinctValues, expectedDistinct);
}

void TestAppSettings::loginItemFollowsStoredPreferenceAtStart_data()
{
    QTest::addColumn<QStringList>("iniLines");
    QTest::addColumn<QStringList>("expectedCalls");

    // Off is carried out and not just assumed: even with no file the service is told to
    // unregister, so a login item left from before does not stay.
    QTest::newRow("fresh install") << QStringList() << QStringList{"unregister"};
    QTest::newRow("stored on") << QStringList{"launchAtLogin=true"} << QStringList{"register"};
    QTest::newRow("stored off") << QStringList{"launchAtLogin=false"} << QStringList{"unregister"};
}

void TestAppSettings::loginItemFollowsStoredPreferenceAtStart()
{
    QFETCH(QStringList, iniLines);
    QFETCH(QStringList, expectedCalls);

    SettingsFile file(iniLines);
    const auto settings = file.load();

    // The whole list is compared, so a second call during loading would fail the test too.
    QCOMPARE(file.loginItems().calls(), expectedCalls);
}

void TestAppSettings::refusedLoginItemUpdateIsPrintedAndKeepsTheChoice_data()
{
    QTest::addColumn<bool>("choice");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("expectedOutput");

    QTest::newRow("register refused") << true << "Permission denied"
                                      << "Launch at login update failed: Permission denied\n";
    QTest::newRow("unregister refused") << false << "Read-only file system"
                                        << "Launch at login update failed: Read-only file system\n";
    // An empty failure means success to the fake service, and then nothing may be printed.
    QTest::newRow("register succeeds") << true << ""
                                       << "";
}

void TestAppSettings::refusedLoginItemUpdateIsPrintedAndKeepsTheChoice()
{
    QFETCH(bool, choice);
    QFETCH(QString, failure);
    QFETCH(QString, expectedOutput);

    // Starting from the opposite value makes the assignment a real change in both directions.
    SettingsFile file({QStringLiteral("launchAtLogin=%1").arg(text(!choice))});
    const auto settings = file.load();
    // Set after loading, so the call made at the start still succeeds and the refusal meets the
    // assignment alone.
    file.loginItems().failWith(failure);

    StdoutCapture capture;
    settings->setLaunchAtLogin(choice);
    // Finished before the first comparison, because Qt Test writes its own messages to the
    // standard output and they would otherwise end up in the captured text.
    const QString output = capture.finish();

    QCOMPARE(output, expectedOutput);
    // The refusal is reported but not rolled back: memory and file both keep the choice, and the
    // next start tries the service again.
    QCOMPARE(settings->launchAtLogin(), choice);
    QCOMPARE(file.storedTexts().value(QStringLiteral("launchAtLogin")), text(choice));
}

// The appearance comes in as a function, so these tests need no GUI application.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_AppSettings.moc"
