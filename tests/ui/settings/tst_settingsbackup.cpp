// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"
#include "SettingsTestDoubles.h"
#include "TestStoreFixture.h"
#include "core/ClipboardItemJson.h"
#include "core/ClipboardStore.h"
#include "storage/SQLiteDatabase.h"
#include "ui/settings/BackupSection.h"
#include "ui/settings/SettingsView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Drives the export, import and clear actions of the settings view and checks the banner, the
// stored items and the files that result. A test builds a fixture that joins a temporary folder, a
// store, scripted dialog answers and a view, sets the answers, starts the action and waits until
// the backup section is idle again. Two tests swap the database store for one over a fake engine
// that fails on request and counts calls. Three others look in while the work is still going on,
// two of them by holding the database's write lock from a second connection. Times are in seconds.
constexpr double day = 24 * 3600;

// A file that cannot be opened gives the same empty array as an empty file. Parsing that yields a
// document that is not an array, so the isArray() checks in the tests also catch a file that was
// not written.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask leaves only the permission bits for owner, group and others. The -1 for a failed stat
// matches no real mode, so a missing file cannot pass a comparison with 0600.
int modeBits(const QString& path)
{
    // The word struct is needed because a function has the same name, and the empty braces zero
    // the buffer.
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

// A failed check returns from this helper only: the failure is recorded, but the calling test runs
// on. The data reaches the disk at the latest when the QFile is destroyed at the end of the
// function, so callers can use the file at once.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A settings view over a store of the given fixture type.
template <typename Fixture> struct BackupFixture
{
    // The options go unchanged to the store fixture, which lets one template serve both the
    // database and the fake store. The view receives pointers to the store and the two scripted
    // dialogs, all of them members of this same object.
    template <typename Options>
    explicit BackupFixture(const Options& options)
        : store(options),
          view(SettingsViewServices{&store.settings(), &store.store(), &chooser, &prompter}, false)
    {
    }

    // Sends a real mouse click, so a disabled or unconnected button would show up as an action
    // that did not happen. When the action ends at a cancelled dialog the section is not busy and
    // the wait ends at once.
    void click(const char* buttonName)
    {
        auto* button = view.findChild<QPushButton*>(QString::fromLatin1(buttonName));
        QVERIFY2(button != nullptr, buttonName);
        QTest::mouseClick(button, Qt::LeftButton);
        waitUntilDone();
    }

    // Calls the view directly and so leaves the button out of the test; click() covers that path.
    void exportHistory()
    {
        view.exportHistory();
        waitUntilDone();
    }

    void importHistory()
    {
        view.importHistory();
        waitUntilDone();
    }

    // Looks the section up in the view on each call and relies on it being there.
    BackupSection& section() { return *view.findChild<BackupSection*>(); }

    // The work runs on the store's worker thread; its banner comes back
    // through the event loop.
    void waitUntilDone() { QTRY_VERIFY(!section().isBusy()); }

    // Only builds a name and creates nothing, so a test can also use it for a file that must be
    // absent.
    QString path(const QString& name) const { return folder.filePath(name); }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the view goes first, while the store and dialogs it points to still exist, and
    // the folder goes last.
    QTemporaryDir folder;
    Fixture store;
    ScriptedChooser chooser;
    ScriptedPrompter prompter;
    SettingsView view;
};

// The setting is stored before the store is built, so it applies from the start. The oldest item
// seeded here is a little over three days old, well inside the period.
TestStoreFixture::Options keepingAYear()
{
    TestStoreFixture::Options options;
    options.storedSettings = {{"retentionPeriod", 366}};
    return options;
}

// For the tests that need nothing beyond the long retention period. A test that must also choose
// the starting time changes the options and uses BackupFixture directly.
struct RealBackup : BackupFixture<TestStoreFixture>
{
    RealBackup() : BackupFixture(keepingAYear()) {}
};

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row. Each test builds its own fixture, so no history, file or dialog answer passes from
// one to the next.
class TestSettingsBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportThenImportRoundTrips();
    void exportOfAnEmptyHistoryWritesAnEmptyArray();
    void importOfAnEmptyArrayEmptiesTheHistory();
    void importRefusesAFileThatIsWrongAnywhere_data();
    void importRefusesAFileThatIsWrongAnywhere();
    void exportReportsAHistoryThatCannotBeRead();
    void exportReportsAPlaceThatCannotBeWritten();
    void cancellingAnyStepChangesNothing();
    void busyCursorCoversTheWorkAndIsAlwaysRestored();
    void clearingAsksFirst_data();
    void clearingAsksFirst();
    void importRunsBesideTheUserInterface();
    void importShowsTheShareOfTheFileRead();
    void copiesMadeDuringABulkOperationAreRecordedAfterIt_data();
    void copiesMadeDuringABulkOperationAreRecordedAfterIt();
};

// Checks the exported file both as parsed JSON and as raw text, then empties the store and imports
// the file again. What comes back must equal the original items except for the fractions of a
// second.
void TestSettingsBackup::exportThenImportRoundTrips()
{
    RealBackup f;
    ClipboardItem sensitive = f.store.makeItem("hunter2", 3 * day + 0.75, true);
    // The texts cover what JSON must escape (line breaks, quotes, backslashes, control characters)
    // and what it may leave alone, up to characters outside the basic plane. The fractional ages
    // give the whole-second dates of the file something to cut off.
    const QList<ClipboardItem> original = {
        f.store.makeItem("plain", 0.25),
        f.store.makeItem("two\nlines\tand a tab\r\n", 3600.5),
        f.store.makeItem("quote \" backslash \\ slash / control \x01 bell \x07", day + 0.5),
        f.store.makeItem(QString::fromUtf8("ünïcødé, 漢字, emoji 😀, RTL שלום"), 2 * day + 0.999),
        sensitive,
    };
    f.store.seed(original);
    f.chooser.saveAnswer = f.path("backup.json");

    f.click("exportButton");

    QCOMPARE(f.view.bannerMessage(), QStringLiteral("History exported successfully."));
    QVERIFY(!f.view.bannerIsError());
    // The history can hold sensitive text, so only the owner may read or write the file.
    QCOMPARE(modeBits(f.chooser.saveAnswer), 0600);

    const QByteArray bytes = readAll(f.chooser.saveAnswer);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    QVERIFY(document.isArray());
    QCOMPARE(document.array().size(), original.size());
    // Newest first, dates whole seconds in UTC.
    QCOMPARE(document.array().at(0).toObject().value("content").toString(),
             QStringLiteral("plain"));
    // The pattern leaves no room for a fraction and requires the closing Z. Import is as strict:
    // the "fractional date" row further down must be refused.
    QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)")
                .match(document.array().at(1).toObject().value("createdAt").toString())
                .hasMatch());
    // Pretty-printed: two spaces per level, one member per line, keys sorted.
    const QString text = QString::fromUtf8(bytes);
    QVERIFY2(
        text.startsWith(QStringLiteral("[\n  {\n    \"content\": \"plain\",\n    \"createdAt\": ")),
        qPrintable(text.left(120)));
    // With the multiline option the caret matches at the start of every line, and four spaces is
    // the depth of an item's members. A line break inside a content string is escaped in JSON, so
    // copied text cannot start a line and be taken for a key.
    const QRegularExpression memberLine(QStringLiteral("^    \"(\\w+)\": "),
                                        QRegularExpression::MultilineOption);
    QStringList keys;
    for (auto it = memberLine.globalMatch(text); it.hasNext();) {
        keys.append(it.next().captured(1));
    }
    // Five items with four members each must give 20 keys.
    QCOMPARE(keys.size(), 4 * original.size());
    // Walks the keys in groups of four, one group per item, so a missing, extra or misplaced key
    // in any item shows.
    for (qsizetype i = 0; i < keys.size(); i += 4) {
        QCOMPARE(keys.mid(i, 4), QStringList({"content", "createdAt", "id", "isSensitive"}));
    }
    // Non-ASCII text is written as UTF-8, not escaped.
    QVERIFY(bytes.contains(QStringLiteral("漢字").toUtf8()));

    // The store must be empty here, or items left over from the seeding could pass for imported
    // ones.
    f.store.store().clearAll();
    QCOMPARE(f.store.store().totalItemCount(), 0);
    f.chooser.openAnswer = f.chooser.saveAnswer;
    f.click("importButton");

    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked.constFirst().title, QStringLiteral("Import History?"));
    QCOMPARE(f.prompter.asked.constFirst().message,
             QStringLiteral("Retention Period should match the timeline of your backup file.\n\n"
                            "Only the selected retention period is displayed in the Data Board.\n\n"
                            "Remaining data is not shown."));
    QCOMPARE(f.prompter.asked.constFirst().confirmText, QStringLiteral("Continue"));
    QCOMPARE(f.view.bannerMessage(), QStringLiteral("History imported successfully."));
    QVERIFY(!f.view.bannerIsError());

    // The export keeps whole seconds only, so an item created at 1000.75 comes back as 1000. The
    // same rounding is applied to the originals before the comparison.
    QList<ClipboardItem> expected = original;
    for (ClipboardItem& item : expected) {
        item.createdAt = std::floor(item.createdAt);
    }
    // allItems() is expected newest first. The stable sort leaves items with equal dates in the
    // order they were listed.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    QCOMPARE(f.store.store().allItems(), expected);
}

// Exporting nothing is a success and leaves a file that can be imported again, not an error or a
// missing file.
void TestSettingsBackup::exportOfAnEmptyHistoryWritesAnEmptyArray()
{
    RealBackup f;
    f.chooser.saveAnswer = f.path("empty.json");
    f.exportHistory();
    const QJsonDocument document = QJsonDocument::fromJson(readAll(f.chooser.saveAnswer));
    QVERIFY(document.isArray());
    QVERIFY(document.array().isEmpty());
    QCOMPARE(f.view.bannerMessage(), QStringLiteral("History exported successfully."));
}

// Import replaces the history and does not merge into it, so a valid file without items removes
// everything that was there.
void TestSettingsBackup::importOfAnEmptyArrayEmptiesTheHistory()
{
    RealBackup f;
    f.store.seed({f.store.makeItem("one"), f.store.makeItem("two", day)});
    writeFile(f.path("empty.json"), "[ ]");
    f.chooser.openAnswer = f.path("empty.json");

    f.importHistory();

    QCOMPARE(f.store.store().totalItemCount(), 0);
    QVERIFY(f.store.store().items().isEmpty());
    QCOMPARE(f.view.bannerMessage(), QStringLiteral("History imported successfully."));
    QVERIFY(!f.view.bannerIsError());
}

// Each row gives one faulty element and a word that the refusal must mention, so that the user
// learns which member is wrong.
void TestSettingsBackup::importRefusesAFileThatIsWrongAnywhere_data()
{
    QTest::addColumn<QByteArray>("secondElement"); // after one valid item
    QTest::addColumn<QString>("reasonMentions");

    // A valid id shared by the rows that test another member, so that the id cannot be the cause
    // of their refusal.
    const QByteArray id = "\"id\": \"0F5E1C52-6C0E-4F7B-9B3C-2A51D1E0A7B4\"";
    QTest::newRow("fractional date")
        << QByteArray("{" + id +
                      ", \"content\": \"x\", \"createdAt\": \"2024-03-05T14:07:09.250Z\"}")
        << "createdAt";
    QTest::newRow("date as number")
        << QByteArray("{" + id + ", \"content\": \"x\", \"createdAt\": 1709647629}") << "createdAt";
    QTest::newRow("content missing")
        << QByteArray("{" + id + ", \"createdAt\": \"2024-03-05T14:07:09Z\"}") << "content";
    QTest::newRow("id missing")
        << QByteArray("{\"content\": \"x\", \"createdAt\": \"2024-03-05T14:07:09Z\"}") << "id";
    QTest::newRow("id not a uuid") << QByteArray("{\"id\": \"not-a-uuid\", \"content\": \"x\", "
                                                 "\"createdAt\": \"2024-03-05T14:07:09Z\"}")
                                   << "id";
    // QUuid reads ids with or without braces, so a plain parse would let this one through. The
    // import must check the form itself.
    QTest::newRow("id in braces")
        << QByteArray("{\"id\": \"{0F5E1C52-6C0E-4F7B-9B3C-2A51D1E0A7B4}\", \"content\": \"x\", "
                      "\"createdAt\": \"2024-03-05T14:07:09Z\"}")
        << "id";
    QTest::newRow("element not an object") << QByteArray("\"text\"") << "";
}

// The faulty element follows a valid one. An import that stored elements as it read them would
// already have changed the history, so comparing with the earlier items shows that a file is taken
// whole or not at all.
void TestSettingsBackup::importRefusesAFileThatIsWrongAnywhere()
{
    QFETCH(QByteArray, secondElement);
    QFETCH(QString, reasonMentions);

    RealBackup f;
    f.store.seed({f.store.makeItem("kept"), f.store.makeItem("kept too", day)});
    const QList<ClipboardItem> before = f.store.store().allItems();
    const QByteArray valid = "{\"id\": \"9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\", \"content\": "
                             "\"valid\", \"createdAt\": \"2024-03-05T14:07:09Z\"}";
    writeFile(f.path("bad.json"), "[" + valid + ", " + secondElement + "]");
    f.chooser.openAnswer = f.path("bad.json");

    f.importHistory();

    const QString prefix = QStringLiteral("Import failed: ");
    QVERIFY2(f.view.bannerMessage().startsWith(prefix), qPrintable(f.view.bannerMessage()));
    const QString reason = f.view.bannerMessage().mid(prefix.size());
    // The prefix alone is no help to the user, so a blank reason counts as a failure.
    QVERIFY(!reason.trimmed().isEmpty());
    QVERIFY2(reason.contains(reasonMentions), qPrintable(reason));
    QVERIFY(f.view.bannerIsError());
    QCOMPARE(f.store.store().allItems(), before);
}

// An error from the storage engine must reach the banner word for word after the prefix, and no
// file may be left behind that looks like a backup.
void TestSettingsBackup::exportReportsAHistoryThatCannotBeRead()
{
    FakeStoreFixture::FakeOptions options;
    options.rows = {ClipboardItem::create(QStringLiteral("secret"), 1'700'000'000.0)};
    options.now = 1'700'000'100.0;
    BackupFixture<FakeStoreFixture> f(options);
    // Set after the fixture is built, so the failure can only hit calls made from here on.
    f.store.engine().failOn(FakeStorageEngine::Operation::loadAllItems);
    f.chooser.saveAnswer = f.path("backup.json");

    f.click("exportButton");

    QCOMPARE(f.view.bannerMessage(),
             QStringLiteral("Export failed: ") +
                 FakeStorageEngine::failureText(FakeStorageEngine::Operation::loadAllItems));
    QVERIFY(f.view.bannerIsError());
    QVERIFY(!QFile::exists(f.chooser.saveAnswer));
}

// The parent folder does not exist, so the file cannot be created. The wording of the reason is
// left open; the test only asks that something follows the prefix.
void TestSettingsBackup::exportReportsAPlaceThatCannotBeWritten()
{
    RealBackup f;
    f.store.seed({f.store.makeItem("one")});
    f.chooser.saveAnswer = f.path("no such folder/backup.json");

    f.exportHistory();

    QVERIFY2(f.view.bannerMessage().startsWith(QStringLiteral("Export failed: ")),
             qPrintable(f.view.bannerMessage()));
    QVERIFY(f.view.bannerMessage().size() > QStringLiteral("Export failed: ").size());
    QVERIFY(f.view.bannerIsError());
    QVERIFY(!QFile::exists(f.chooser.saveAnswer));
}

// Goes through three cancellations on one fixture, each one step further than a plain refusal at
// the start. The call counts add up across the steps.
void TestSettingsBackup::cancellingAnyStepChangesNothing()
{
    FakeStoreFixture::FakeOptions options;
    options.rows = {ClipboardItem::create(QStringLiteral("one"), 1'700'000'000.0)};
    options.now = 1'700'000'100.0;
    BackupFixture<FakeStoreFixture> f(options);
    FakeStorageEngine& engine = f.store.engine();
    // Drops the calls made while the store and view were built, so that the counts below belong to
    // the clicks.
    engine.clearCalls();

    // The save dialog cancelled: nothing read, nothing written, no banner.
    f.click("exportButton");
    // Shows that the click got as far as the dialog. Without this, a dead button would also
    // explain the zero on the next line.
    QCOMPARE(f.chooser.suggestedNames.size(), 1);
    QCOMPARE(engine.callCount(FakeStorageEngine::Operation::loadAllItems), 0);

    // The import question cancelled: no dialog at all.
    f.prompter.answer = false;
    f.click("importButton");
    QCOMPARE(f.chooser.openCalls, 0);

    // The open dialog cancelled.
    f.prompter.answer = true;
    f.click("importButton");
    QCOMPARE(f.chooser.openCalls, 1);

    // Checked once at the end for all three steps: the engine was not asked to replace anything,
    // its row is still there, and no file appeared in the folder.
    QCOMPARE(engine.callCount(FakeStorageEngine::Operation::replaceAllItems), 0);
    QCOMPARE(engine.rows().size(), 1);
    QCOMPARE(f.view.bannerMessage(), QString());
    QVERIFY(QDir(f.folder.path()).isEmpty());
}

// Looks at the cursor after a success, during an import and after two failures.
void TestSettingsBackup::busyCursorCoversTheWorkAndIsAlwaysRestored()
{
    RealBackup f;
    f.store.seed({f.store.makeItem("one")});
    f.chooser.saveAnswer = f.path("backup.json");
    f.exportHistory();
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The busy arrow rather than the wait cursor: the program stays usable.
    std::optional<Qt::CursorShape> shapeWhileReplacing;
    // By the time waitUntilDone() returns the cursor is back to normal, so the shape has to be
    // sampled during the import. The store's change signal offers that moment.
    QObject::connect(&f.store.store(), &ClipboardStore::itemsChanged, &f.view, [&] {
        if (const QCursor* cursor = QApplication::overrideCursor()) {
            shapeWhileReplacing = cursor->shape();
        }
    });
    f.chooser.openAnswer = f.chooser.saveAnswer;
    f.importHistory();
    // The optional stays empty if the signal did not come or no cursor was set at that time, and
    // the comparison then fails too.
    QCOMPARE(shapeWhileReplacing, std::optional(Qt::BusyCursor));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // Failures restore it too.
    f.chooser.openAnswer = f.path("missing.json");
    f.importHistory();
    QVERIFY(f.view.bannerIsError());
    f.chooser.saveAnswer = f.path("missing folder/backup.json");
    f.exportHistory();
    QVERIFY(f.view.bannerIsError());
    // Override cursors form a stack in Qt, so one left behind by either failed action would still
    // be found here.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Both clear buttons are tried with both answers. The question must read the same whatever the
// answer, while the remaining items and the banner depend on it.
void TestSettingsBackup::clearingAsksFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("confirmText");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("banner");

    const QString todayTitle = QStringLiteral("Delete Today's History?");
    const QString todayMessage = QStringLiteral("This removes only today's clipboard items.");
    const QString allTitle = QStringLiteral("Delete All Clipboard History?");
    const QString allMessage = QStringLiteral("This removes every clipboard item currently saved.");
    const QStringList everything = {"today", "two days ago"};

    QTest::newRow("today, confirmed")
        << "clearTodayButton" << true << todayTitle << todayMessage << "Delete Today"
        << QStringList({"two days ago"}) << "Today's history deleted successfully.";
    QTest::newRow("today, cancelled") << "clearTodayButton" << false << todayTitle << todayMessage
                                      << "Delete Today" << everything << "";
    QTest::newRow("all, confirmed")
        << "clearAllButton" << true << allTitle << allMessage << "Delete All" << QStringList()
        << "History deleted successfully.";
    QTest::newRow("all, cancelled")
        << "clearAllButton" << false << allTitle << allMessage << "Delete All" << everything << "";
}

void TestSettingsBackup::clearingAsksFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, answer);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, confirmText);
    QFETCH(QStringList, remaining);
    QFETCH(QString, banner);

    RealBackup f;
    // Midday, so that "today" and "two days ago" are plainly different days.
    const QDateTime noon(QDate::currentDate(), QTime(12, 0));
    f.store.clock().set(noon.toSecsSinceEpoch());
    // With the clock at 12:00 these ages mean 11:00 the same day and two full days earlier, so
    // neither item lies close to midnight.
    f.store.seed({f.store.makeItem("today", 3600), f.store.makeItem("two days ago", 2 * day)});
    f.prompter.answer = answer;

    // The temporary byte array lives until the end of the whole statement, so the pointer stays
    // valid throughout the click and the wait.
    f.click(button.toLatin1().constData());

    QCOMPARE(f.prompter.asked.size(), 1);
    const Confirmation& asked = f.prompter.asked.constFirst();
    QCOMPARE(asked.title, title);
    QCOMPARE(asked.message, message);
    QCOMPARE(asked.confirmText, confirmText);
    QVERIFY(asked.isDestructive);
    QStringList contents;
    // The contents are gathered in the order of allItems(), so the expected list in each row has
    // to be newest first.
    for (const ClipboardItem& item : f.store.store().allItems()) {
        contents.append(item.content);
    }
    QCOMPARE(contents, remaining);
    QCOMPARE(f.view.bannerMessage(), banner);
    QVERIFY(!f.view.bannerIsError());
}

// Stops an import halfway and checks that control has returned to the caller, that the button is
// disabled, and that the progress row appears only after a delay and is visible on screen. Letting
// go of the lock then allows the import to finish.
void TestSettingsBackup::importRunsBesideTheUserInterface()
{
    RealBackup f;
    f.store.seed({f.store.makeItem("replaced")});
    // Another program's write lock holds the import at its replace until the
    // test lets go of it.
    const ClipboardItem imported = f.store.makeItem("imported", 3600);
    const QString path = f.path("held.json");
    QFile backup(path);
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.write(QJsonDocument(ClipboardItemJson::encodeArray({imported})).toJson());
    backup.close();
    SQLiteDatabase otherProgram(f.store.databasePath());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything. It has to come
    // before the import starts, or the replace could be over before the test looks.
    otherProgram.execute(QStringLiteral("BEGIN IMMEDIATE"));
    f.chooser.openAnswer = path;
    auto* importButton = f.view.findChild<QPushButton*>(QStringLiteral("importButton"));
    QWidget* progressRow =
        f.view.findChild<QProgressBar*>(QStringLiteral("backupProgress"))->parentWidget();
    // A window too short for the whole form, scrolled to its top: the row
    // that appears at the foot of the section must be scrolled into view.
    f.view.resize(640, 360);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    auto* form = f.view.findChild<QScrollArea*>(QStringLiteral("settingsForm"));
    form->verticalScrollBar()->setValue(0);
    // Converts the row's rectangle to viewport coordinates. contains() asks for the whole row, so
    // one that is cut off at the edge does not count as in view.
    const auto rowIsInView = [&] {
        const QRect row(progressRow->mapTo(form->viewport(), QPoint(0, 0)), progressRow->size());
        return form->viewport()->rect().contains(row);
    };

    // Started before the import, so the measured time cannot come out shorter than the section's
    // own delay.
    QElapsedTimer sinceStart;
    sinceStart.start();
    f.view.importHistory();

    // importHistory() has already returned here although the work is not done. The busy state and
    // the disabled button must hold from the first moment, while the progress row must still be
    // hidden, so that a quick import does not make it flash up.
    QVERIFY(f.section().isBusy());
    QVERIFY(!importButton->isEnabled());
    QVERIFY(progressRow->isHidden());
    QTRY_VERIFY(!progressRow->isHidden());
    // A lower bound only: the row may appear late on a slow machine, but not early.
    QVERIFY(sinceStart.elapsed() >= BackupSection::progressDelayMs);
    QTRY_VERIFY(rowIsInView());
    QCOMPARE(f.view.bannerMessage(), QString());
    // The store can still be read while the other connection holds the write lock.
    QCOMPARE(f.store.store().totalItemCount(), 1);

    // Nothing was changed in this transaction; ending it only releases the lock.
    otherProgram.execute(QStringLiteral("COMMIT"));
    f.waitUntilDone();

    QCOMPARE(f.view.bannerMessage(), QStringLiteral("History imported successfully."));
    QVERIFY(progressRow->isHidden());
    QVERIFY(importButton->isEnabled());
    QCOMPARE(f.store.store().items().size(), 1);
    // The old and the new history both hold one item, so it is the text that proves the replace
    // took place.
    QCOMPARE(f.store.store().items().constFirst().content, QStringLiteral("imported"));
}

// Records the percentages shown while a large file is read, then checks that the bar goes back to
// having no known end while the history is replaced.
void TestSettingsBackup::importShowsTheShareOfTheFileRead()
{
    RealBackup f;
    QList<ClipboardItem> items;
    // The filler alone comes to 2.4 million characters; the numbers, ids, dates and JSON layout
    // bring the file past the 3 MiB, or 3,145,728 bytes, checked below.
    for (int i = 0; i < 12'000; ++i) {
        items.append(f.store.makeItem(QStringLiteral("%1 ").arg(i) + QString(200, u'w'), i));
    }
    const QString path = f.path("large.json");
    writeFile(path, QJsonDocument(ClipboardItemJson::encodeArray(items)).toJson());
    QVERIFY(QFile(path).size() > 3 * (1 << 20));
    // Held at its replace, after the reading, by another program's write lock.
    SQLiteDatabase otherProgram(f.store.databasePath());
    otherProgram.execute(QStringLiteral("BEGIN IMMEDIATE"));
    f.chooser.openAnswer = path;
    auto* bar = f.view.findChild<QProgressBar*>(QStringLiteral("backupProgress"));
    QList<int> shown;
    // Listening to the signal catches values that last too briefly for polling to see. A maximum
    // of 100 marks the reading phase; values from the phase without a known end are skipped.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        if (bar->maximum() == 100) {
            shown.append(value);
            // The share is written beside the bar, not over it.
            QCOMPARE(bar->parentWidget()->findChild<QLabel*>()->text(),
                     QStringLiteral("Reading Backup %1%").arg(value));
        }
    });

    f.view.importHistory();
    // Minimum and maximum both at 0 is how a QProgressBar shows work of unknown length. That is
    // the state before the first share is known.
    QCOMPARE(bar->maximum(), 0);
    QTRY_VERIFY(shown.contains(100));
    // After the reading the bar must give up its percentage. The lock keeps the import in this
    // phase, so the label can be checked without a race.
    QTRY_COMPARE(bar->maximum(), 0);
    QVERIFY(f.section().isBusy());
    QCOMPARE(bar->parentWidget()->findChild<QLabel*>()->text(),
             QStringLiteral("Replacing History"));

    // The share may repeat a value but must not go backwards.
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    QCOMPARE(shown.last(), 100);
    otherProgram.execute(QStringLiteral("COMMIT"));
    f.waitUntilDone();
    QCOMPARE(f.view.bannerMessage(), QStringLiteral("History imported successfully."));
    QCOMPARE(f.store.store().totalItemCount(), items.size());
}

// Each row names the button to press, the contents of the file to import and the history expected
// afterwards, newest first.
void TestSettingsBackup::copiesMadeDuringABulkOperationAreRecordedAfterIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("afterwards");

    const QByteArray valid = "[{\"id\": \"9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\", \"content\": "
                             "\"imported\", \"createdAt\": \"2024-03-05T14:07:09Z\"}]";
    QTest::newRow("import") << "importButton" << valid
                            << QStringList({"second copy", "first copy", "imported"});
    // The refused file leaves the old item in place, and the copies made meanwhile must be added
    // all the same.
    QTest::newRow("import of a wrong file") << "importButton" << QByteArray("[{}]")
                                            << QStringList({"second copy", "first copy", "kept"});
    // The copies survive because they are recorded after the clearing; recorded before it, they
    // would be deleted with the rest.
    QTest::newRow("clear all") << "clearAllButton" << QByteArray()
                               << QStringList({"second copy", "first copy"});
    QTest::newRow("export") << "exportButton" << QByteArray()
                            << QStringList({"second copy", "first copy", "kept"});
}

void TestSettingsBackup::copiesMadeDuringABulkOperationAreRecordedAfterIt()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, afterwards);

    TestStoreFixture::Options options = keepingAYear();
    // A fixed time keeps the expected order stable: the imported item, dated 14:07:09 the day
    // before, is almost 19 hours old, and the seeded one dates from 08:00.
    options.now = QDateTime(QDate(2024, 3, 6), QTime(9, 0), Qt::UTC).toSecsSinceEpoch();
    BackupFixture<TestStoreFixture> f(options);
    f.store.seed({f.store.makeItem("kept", 3600)});
    f.chooser.openAnswer = f.path("backup.json");
    f.chooser.saveAnswer = f.path("export.json");
    writeFile(f.chooser.openAnswer, file);

    // Clicks without the fixture's click(), which would wait for the end and leave no running
    // operation to copy during.
    QTest::mouseClick(f.view.findChild<QPushButton*>(button), Qt::LeftButton);
    QVERIFY(f.store.store().isBulkOperationRunning());
    // The clock moves by 10 seconds before each copy and then stays at start + 20. If a copy took
    // its date when it was recorded instead of when it was made, the first would also show start +
    // 20.
    const double start = f.store.clock().now();
    f.store.clock().set(start + 10);
    f.store.pasteboard().copyTextFromOtherApp(QStringLiteral("first copy"));
    f.store.store().pollClipboard();
    f.store.clock().set(start + 20);
    f.store.pasteboard().copyTextFromOtherApp(QStringLiteral("second copy"));
    f.store.store().pollClipboard();
    f.waitUntilDone();

    QVERIFY(!f.store.store().isBulkOperationRunning());
    const QList<ClipboardItem> items = f.store.store().allItems();
    QStringList contents;
    for (const ClipboardItem& item : items) {
        contents.append(item.content);
    }
    QCOMPARE(contents, afterwards);
    QCOMPARE(items.at(0).createdAt, start + 20);
    QCOMPARE(items.at(1).createdAt, start + 10);
    // The list the store keeps in items() must agree with the full history, the late copies
    // included.
    QCOMPARE(f.store.store().items(), items);
}

// Supplies a main() with the QApplication that widgets need. The include below brings in the
// generated code for the Q_OBJECT class, which is necessary because the class is declared in a
// source file.
QTEST_MAIN(TestSettingsBackup)
#include "tst_settingsbackup.moc"
