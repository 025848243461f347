// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageTestSupport.h"
#include "storage/SQLiteClipboardStorageEngine.h"
#include "storage/SQLiteDatabase.h"
#include "storage/WalCheckpointer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

class TestWalCheckpointer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void checkpointsOffTheCommittingConnection();
    void lastCloseFoldsTheLogIntoTheFile();
    void crashLosesNothingCommitted();

private:
    QString databasePath() const { return m_dir->filePath(QStringLiteral("clipboard.db")); }
    QString logPath() const { return databasePath() + QStringLiteral("-wal"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    FixedClock m_clock{1'700'000'000.0};
};

namespace {

constexpr qint64 pageBytes = 4096;
// About a hundred pages of the log per commit.
constexpr qint64 rowBytes = 100 * pageBytes;

qint64 fileSize(const QString& path)
{
    return QFileInfo(path).size();
}

// Whether a checkpoint has copied every frame of the log into the file, as the
// wal-index header in the -shm file tells: the frames the log holds (mxFrame,
// at byte 16) and those copied (nBackfill, at byte 96), in native byte order.
bool logCopiedWhole(const QString& walIndexPath)
{
    QFile file(walIndexPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    quint32 frames = 0;
    quint32 copied = 0;
    std::memcpy(&frames, header.constData() + 16, sizeof frames);
    std::memcpy(&copied, header.constData() + 96, sizeof copied);
    return frames > 0 && copied == frames;
}

} // namespace

void TestWalCheckpointer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The committing connection never runs SQLite's own checkpoint while served;
// the checkpointer's thread copies the log into the file, and the log starts
// over instead of growing with everything written.
void TestWalCheckpointer::checkpointsOffTheCommittingConnection()
{
    SQLiteDatabase database(databasePath());
    database.execute(QStringLiteral("CREATE TABLE rows (data BLOB)"));
    auto checkpointer = std::make_unique<WalCheckpointer>(databasePath());
    checkpointer->serve(database);
    QCOMPARE(database.executeScalarInt64(QStringLiteral("PRAGMA wal_autocheckpoint")), 0);

    constexpr int rounds = 5;
    constexpr int commitsPerRound = 12;
    for (int round = 1; round <= rounds; ++round) {
        for (int commit = 0; commit < commitsPerRound; ++commit)
            database.executeUpdate(QStringLiteral("INSERT INTO rows VALUES (zeroblob(?))"),
                                   {SQLiteValue::integer(rowBytes)});
        QTRY_VERIFY_WITH_TIMEOUT(logCopiedWhole(databasePath() + QStringLiteral("-shm")), 20'000);
        QVERIFY(fileSize(databasePath()) >= round * commitsPerRound * rowBytes);
    }
    const qint64 written = rounds * commitsPerRound * rowBytes;
    QVERIFY2(fileSize(logPath()) < written / 2, qPrintable(QString::number(fileSize(logPath()))));

    checkpointer.reset();
    QCOMPARE(database.executeScalarInt64(QStringLiteral("PRAGMA wal_autocheckpoint")), 1000);
}

void TestWalCheckpointer::lastCloseFoldsTheLogIntoTheFile()
{
    {
        SQLiteClipboardStorageEngine engine(databasePath(), std::nullopt, m_clock);
        for (int i = 0; i < 50; ++i)
            engine.insert(ClipboardItem::create(QString(4000, QChar(u'a' + i % 26)), i));
        QVERIFY(fileSize(logPath()) > 0);
    }
    QVERIFY(!QFileInfo::exists(logPath()));
    SQLiteClipboardStorageEngine engine(databasePath(), std::nullopt, m_clock);
    QCOMPARE(engine.totalItemCount(), 50);
}

// A program that dies between checkpoints leaves its commits in the log, and
// the next opening reads them.
void TestWalCheckpointer::crashLosesNothingCommitted()
{
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        SQLiteClipboardStorageEngine engine(databasePath(), std::nullopt, m_clock);
        for (int i = 0; i < 300; ++i)
            engine.insert(ClipboardItem::create(QString(4000, QChar(u'a' + i % 26)), i));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QVERIFY(QFileInfo::exists(logPath()));

    SQLiteClipboardStorageEngine engine(databasePath(), std::nullopt, m_clock);
    QCOMPARE(engine.totalItemCount(), 300);
}

QTEST_GUILESS_MAIN(TestWalCheckpointer)
#include "tst_WalCheckpointer.moc"
