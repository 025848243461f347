// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardItemJson.h"
#include "ui/settings/BackupFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

namespace {

// Checks backups through real files in temporary folders: the exact bytes and permissions written,
// the round trip back to items, and the errors for what can be neither written nor read. The
// helpers write a list and return the file's bytes, which tests compare literally or decode with
// the shared ClipboardItemJson, so writer and decoder are held to one form. Failure tests also
// look at the folder afterwards, because an earlier backup must stay intact and no partial file
// may remain.
int modeBits(const QString& path)
{
    // The struct keyword is required, because the function stat hides the type of the same name.
    struct stat status
    {
    };
    // The mask keeps the permission bits and drops the file type, so a regular file compares equal
    // to 0600. A failed call gives -1, which no mode can equal.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

// A file that cannot be opened gives an empty array. That differs from every finished backup,
// since even one without items holds "[]\n".
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes a backup of `items` consists of.
QByteArray written(const QList<ClipboardItem>& items)
{
    // The folder and the file in it are deleted on return, so the bytes must be read before that
    // and tests that need the file make a folder of their own.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("backup.json"));
    BackupFile::write(path, items);
    return readAll(path);
}

// The id is new on each call, so a test that compares items after a round trip must keep the item
// it wrote rather than build it again.
ClipboardItem itemAt(double createdAt, const QString& content = QStringLiteral("x"))
{
    return {QUuid::createUuid(), content, createdAt, false};
}

} // namespace

class TestBackupFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileNameUsesTheLocalTime_data();
    void fileNameUsesTheLocalTime();
    void encodingIsIndentedSortedAndExact();
    void picturesAreWrittenAndReadBack();
    void everyCharacterSurvivesTheRoundTrip();
    void datesAreWrittenAsTheItemFormWritesThem_data();
    void datesAreWrittenAsTheItemFormWritesThem();
    void aLargeHistoryIsWrittenWhole();
    void writingIsForTheUserAloneAndReplacesTheFile();
    void failedWriteLeavesTheExistingFile();
    void backupOverTheReadLimitIsRefused();
    void readingReportsWhatWentWrong_data();
    void readingReportsWhatWentWrong();
    void refusesWhatIsNoBackupBeforeReading_data();
    void refusesWhatIsNoBackupBeforeReading();
};

void TestBackupFile::fileNameUsesTheLocalTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("expected");
    // A QDateTime made from a date and a time is in local time. The name puts the time first, then
    // day, month and two-digit year: 14:07:09 on 5 March 2024 becomes 14-07-09_05.03.24.
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))
                               << "wrenfold-backup-14-07-09_05.03.24.json";
    QTest::newRow("just after midnight, 24-hour clock")
        << QDateTime(QDate(2009, 12, 31), QTime(0, 0, 1))
        << "wrenfold-backup-00-00-01_31.12.09.json";
    // The 999 milliseconds are dropped and not rounded, so the name keeps second 09 instead of
    // moving to 10.
    QTest::newRow("the same second, whatever the fraction")
        << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 999))
        << "wrenfold-backup-14-07-09_05.03.24.json";
}

void TestBackupFile::fileNameUsesTheLocalTime()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, expected);
    QCOMPARE(BackupFile::fileName(time), expected);
}

// Pins the file byte for byte: two spaces per level, keys in alphabetical order, ids in upper case
// without braces, and a line feed at the end. The fraction of 1709647629.75 is gone from the
// written second.
void TestBackupFile::encodingIsIndentedSortedAndExact()
{
    ClipboardItem item{QUuid::fromString(QStringLiteral("0f5e1c52-6c0e-4f7b-9b3c-2a51d1e0a7b4")),
                       QStringLiteral("a \"b\"\n"), 1709647629.75, true};
    const QByteArray expected = "[\n"
                                "  {\n"
                                "    \"content\": \"a \\\"b\\\"\\n\",\n"
                                "    \"createdAt\": \"2024-03-05T14:07:09Z\",\n"
                                "    \"id\": \"0F5E1C52-6C0E-4F7B-9B3C-2A51D1E0A7B4\",\n"
                                "    \"isSensitive\": true\n"
                                "  },\n"
                                "  {\n"
                                "    \"content\": \"\",\n"
                                "    \"createdAt\": \"1970-01-01T00:00:00Z\",\n"
                                "    \"id\": \"0F5E1C52-6C0E-4F7B-9B3C-2A51D1E0A7B4\",\n"
                                "    \"isSensitive\": false\n"
                                "  }\n"
                                "]\n";
    ClipboardItem empty = item;
    empty.content.clear();
    empty.createdAt = 0;
    empty.isSensitive = false;
    QCOMPARE(written({item, empty}), expected);
    // An empty list has no line break between its brackets, so the writer must treat it apart from
    // the indented form.
    QCOMPARE(written({}), QByteArray("[]\n"));
}

void TestBackupFile::picturesAreWrittenAndReadBack()
{
    ClipboardItem picture{QUuid::fromString(QStringLiteral("0f5e1c52-6c0e-4f7b-9b3c-2a51d1e0a7b4")),
                          QStringLiteral("Image 2 \u00D7 1 (PNG)"), 1709647629.0, false};
    // The length 6 is given because the bytes contain a zero, at which a plain C string would end
    // after four bytes. The hash is computed from the same bytes but is not among the keys
    // written.
    picture.image = ClipboardImage{
        QStringLiteral("image/png"),
        2,
        1,
        QByteArray("\x89PNG\0\xff", 6),
        {},
        QCryptographicHash::hash(QByteArray("\x89PNG\0\xff", 6), QCryptographicHash::Sha256)};
    // The picture's object is nested one level deeper and its keys are sorted too. Its six bytes
    // become eight base64 characters without padding, and the slash among them is written
    // unescaped, as is the multiplication sign in UTF-8.
    const QByteArray expected = "[\n"
                                "  {\n"
                                "    \"content\": \"Image 2 \xC3\x97 1 (PNG)\",\n"
                                "    \"createdAt\": \"2024-03-05T14:07:09Z\",\n"
                                "    \"id\": \"0F5E1C52-6C0E-4F7B-9B3C-2A51D1E0A7B4\",\n"
                                "    \"image\": {\n"
                                "      \"data\": \"iVBORwD/\",\n"
                                "      \"height\": 1,\n"
                                "      \"mimeType\": \"image/png\",\n"
                                "      \"width\": 2\n"
                                "    },\n"
                                "    \"isSensitive\": false\n"
                                "  }\n"
                                "]\n";
    const QByteArray bytes = written({picture});
    QCOMPARE(bytes, expected);
    // The form the shared encoder writes, read back through the file.
    QCOMPARE(QJsonDocument::fromJson(bytes).array().at(0).toObject(),
             ClipboardItemJson::encode(picture));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pictures.json"));
    BackupFile::write(path, {picture});
    // The streamed reader has to return an equal item, so whatever the file does not hold but the
    // comparison covers must be rebuilt while reading.
    QCOMPARE(BackupFile::readItems(path), QList<ClipboardItem>{picture});
}

void TestBackupFile::everyCharacterSurvivesTheRoundTrip()
{
    // Every control character, the two that JSON must escape, and text beyond
    // the Basic Multilingual Plane.
    QString content;
    // The loop starts at 0, so a zero character is in the middle of the text as well. JSON allows
    // none of these 32 characters unescaped inside a string.
    for (char16_t c = 0; c < 0x20; ++c) {
        content.append(QChar(c));
    }
    content += QStringLiteral("\"\\/\x7f ü 漢 \u2028\u2029 ") + QString::fromUtf8("😀");
    const ClipboardItem item{QUuid::createUuid(), content, 1'700'000'000.0, false};

    const QByteArray bytes = written({item});
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Qt's own parser comes first, so a mistake that the writer and the project's decoder might
    // share would still show; the decoder then has to give back the whole item.
    QCOMPARE(document.array().at(0).toObject().value("content").toString(), content);
    QCOMPARE(ClipboardItemJson::decodeDocument(bytes), QList<ClipboardItem>{item});
}

// The rows sit at the edges of what a four-digit year can express. 253402300799.9 is still in 9999
// and 253402300800 is the first second of the year 10000, followed by a time far out of range and
// by NaN.
void TestBackupFile::datesAreWrittenAsTheItemFormWritesThem_data()
{
    QTest::addColumn<double>("createdAt");
    QTest::newRow("the epoch") << 0.0;
    QTest::newRow("a fraction is cut") << 1709647629.999;
    QTest::newRow("end of a leap day") << 1709251199.5;
    // Below zero, cutting and rounding down differ: -1.5 becomes -1 or -2, so both writers must
    // choose the same way.
    QTest::newRow("before 1970") << -1.5;
    QTest::newRow("last second of 9999") << 253402300799.9;
    QTest::newRow("beyond 9999") << 253402300800.0;
    QTest::newRow("far before year 1") << -1e20;
    QTest::newRow("not a number") << std::nan("");
}

void TestBackupFile::datesAreWrittenAsTheItemFormWritesThem()
{
    QFETCH(double, createdAt);
    const ClipboardItem item = itemAt(createdAt);
    const QJsonDocument document = QJsonDocument::fromJson(written({item}));
    // The expected value comes from the shared encoder and not from a literal, so this test pins
    // that the two agree, whatever form they use for dates out of range.
    QCOMPARE(document.array().at(0).toObject().value("createdAt"),
             ClipboardItemJson::encode(item).value("createdAt"));
}

void TestBackupFile::aLargeHistoryIsWrittenWhole()
{
    // Several chunks' worth, with a multi-megabyte item among them.
    QList<ClipboardItem> items;
    for (int i = 0; i < 20'000; ++i) {
        // The quotation marks force escaping in each item, so escapes fall at many different
        // places relative to the chunk borders.
        items.append(itemAt(1'700'000'000.0 - i, QStringLiteral("item %1 \"quoted\"").arg(i)));
    }
    // The large item is older than its neighbours, so the comparison also shows that the list's
    // order is kept and not sorted by time. Each é takes two bytes in UTF-8, which makes about 6
    // MB for this one string.
    items.insert(7'000, itemAt(1'600'000'000.0, QString(3'000'000, u'\u00e9')));
    QCOMPARE(ClipboardItemJson::decodeDocument(written(items)), items);
}

void TestBackupFile::writingIsForTheUserAloneAndReplacesTheFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("backup.json");

    BackupFile::write(path, {});
    // The mode is checked on a file that did not exist before; the second half repeats it over a
    // file with wider permissions.
    QCOMPARE(modeBits(path), 0600);
    QCOMPARE(readAll(path), QByteArray("[]\n"));

    // A readable file already there is replaced, and not left readable by others.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const ClipboardItem item = itemAt(1'700'000'000.0);
    BackupFile::write(path, {item});
    QCOMPARE(ClipboardItemJson::decodeDocument(readAll(path)), QList<ClipboardItem>{item});
    // The old file had mode 0644, so 0600 here means that the replaced file's permissions are not
    // carried over.
    QCOMPARE(modeBits(path), 0600);
    // Hidden files are listed too, so a temporary file left beside the backup would fail the
    // comparison.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.json"});
}

void TestBackupFile::failedWriteLeavesTheExistingFile()
{
    QTemporaryDir folder;
    // A folder where the file should go cannot be replaced by a file.
    const QString path = folder.filePath("taken");
    QVERIFY(QDir(folder.path()).mkdir("taken"));
    QVERIFY_THROWS_EXCEPTION(BackupFileError, BackupFile::write(path, {}));
    QVERIFY(QFileInfo(path).isDir());
    // Only files are listed, so the folder itself does not appear and an empty list means that the
    // failed write left nothing behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A plain try block is used where the message matters: the error has to carry some text, not
    // merely be thrown.
    try {
        BackupFile::write(folder.filePath("missing/backup.json"), {});
        QFAIL("writing into a missing folder succeeded");
    } catch (const BackupFileError& error) {
        QVERIFY(!QString::fromUtf8(error.what()).isEmpty());
    }

    // Items that stop coming part-way, as a damaged history does: the file
    // already there stays whole, after several chunks have been written.
    const QString existing = folder.filePath("backup.json");
    BackupFile::write(existing, {itemAt(1'700'000'000.0)});
    const QByteArray before = readAll(existing);
    // writeFrom pulls no list; it hands the source a visit function and the source pushes items
    // into it. Throwing after 50,000 calls, with 2,000,000 characters of content passed on, puts
    // the failure in the middle of the writing.
    const auto failingPartWay = [](const std::function<void(const ClipboardItem&)>& visit) {
        for (int i = 0; i < 50'000; ++i) {
            visit(itemAt(1'700'000'000.0 - i, QString(40, u'x')));
        }
        throw std::runtime_error("disk I/O error");
    };
    // The source's exception has to reach the caller, so a damaged history is reported and not
    // saved as a shorter backup that looks complete.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, BackupFile::writeFrom(existing, failingPartWay));
    QCOMPARE(readAll(existing), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.json"});
}

// What could not be imported again is not written: the export stops as soon
// as the file would grow past the limit, and the file already there stays.
void TestBackupFile::backupOverTheReadLimitIsRefused()
{
    QTemporaryDir folder;
    const QString existing = folder.filePath("backup.json");
    BackupFile::write(existing, {itemAt(1'700'000'000.0)});
    const QByteArray before = readAll(existing);
    // The content alone is 30 * 100,000 = 3,000,000 bytes, which is over the limit of 2,000,000
    // and under twice that, so the same items serve for both the refusal and the success.
    const QList<ClipboardItem> items(30, itemAt(1'700'000'000.0, QString(100'000, u'x')));
    const auto eachItem = [&](const std::function<void(const ClipboardItem&)>& visit) {
        for (const ClipboardItem& item : items) {
            visit(item);
        }
    };
    const qint64 limit = 2'000'000;

    try {
        BackupFile::writeFrom(existing, eachItem, limit);
        QFAIL("a backup over the limit was written");
    } catch (const BackupFileError& error) {
        // The message is the same for any limit: it speaks of 1 GB although this call passes a far
        // smaller one.
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("The history is larger than 1 GB, more than a backup can hold."));
    }
    QCOMPARE(readAll(existing), before);
    // With 4,000,000 bytes allowed, the same items go through and replace the old file. This shows
    // that the size was the reason for the refusal.
    BackupFile::writeFrom(existing, eachItem, 2 * limit);
    QVERIFY(readAll(existing).size() > limit);
}

void TestBackupFile::readingReportsWhatWentWrong_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.json";
    QTest::newRow("a folder") << "folder";
}

void TestBackupFile::readingReportsWhatWentWrong()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    // The folder is made for both rows, though only one names it; the other name stays missing.
    QVERIFY(QDir(folder.path()).mkdir("folder"));
    try {
        BackupFile::read(folder.filePath(name));
        QFAIL("reading succeeded");
    } catch (const BackupFileError& error) {
        QVERIFY(!QString::fromUtf8(error.what()).trimmed().isEmpty());
    }
}

void TestBackupFile::refusesWhatIsNoBackupBeforeReading_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("over 1 GB") << "large"
                               << "The file is larger than 1 GB, more than a backup can hold.";
    QTest::newRow("named pipe") << "fifo"
                                << "The file is not a regular file.";
}

void TestBackupFile::refusesWhatIsNoBackupBeforeReading()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath("backup.json");
    if (kind == u"fifo") {
        // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
        // does here. The kind of file must therefore be checked before opening, or this test would
        // hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        // Sparse: it takes no room on the disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the maximum is the smallest size that must be refused. The file object
        // closes at the end of this block, before the reads begin.
        QVERIFY(file.resize(BackupFile::maximumReadBytes + 1));
    }
    // Both the whole read and the streamed import read check first.
    try {
        BackupFile::read(path);
        QFAIL("reading succeeded");
    } catch (const BackupFileError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    // The second read runs against the same file, and both entry points must give the same
    // message.
    try {
        BackupFile::readItems(path);
        QFAIL("reading the items succeeded");
    } catch (const BackupFileError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

// The guiless variant creates only a core application, so these tests run without a display.
QTEST_GUILESS_MAIN(TestBackupFile)
#include "tst_backupfile.moc"
