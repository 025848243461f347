// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SQLiteDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Runs a SQLite wrapper against real database files in a temporary folder and checks what comes
// back through it. A typical test opens a connection, runs SQL through execute(), executeUpdate(),
// executeQuery() or executeScalarInt64(), and compares the rows or the caught SQLiteDatabaseError.
// Errors arrive as exceptions, so a test that expects one puts QFAIL right after the call, which
// fails the test if nothing is thrown. The folder is the only state the tests share, and it is
// replaced before each run.
Q_DECLARE_METATYPE(SQLiteValue)

using Operation = std::function<void(SQLiteDatabase&)>;
// Test table columns travel through QVariant, so each non-built-in type used with addColumn and
// QFETCH needs a metatype. This one lets a row carry the code to run, not just data.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(SQLiteDatabaseError::Case)

class TestSQLiteDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void openFailsInMissingFolder();
    void openFailsOnFileThatIsNotADatabase();
    void opensInWalModeWithCompanionFiles();
    void waitsBrieflyForAnotherWriter();
    // Qt Test pairs a slot with the one of the same name plus _data: the _data slot fills the
    // table, then the test runs once per row.
    void bindsEachValueKind_data();
    void bindsEachValueKind();
    void readsEachColumnKind_data();
    void readsEachColumnKind();
    void laterColumnOfTheSameNameWins();
    void textKeepsEveryCharacter();
    void failures_data();
    void failures();
    void executeRunsEveryStatementOthersOnlyTheFirst();
    void stepErrorFailsTheWholeQuery();
    void scalarReadsFirstColumnOrZero();
    void renderedCaseEscapesValues();

private:
    // Only joins names. Nothing is created on disk, so a path below a folder that does not exist
    // stays missing.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every test function and every data row. Replacing the pointer destroys
// the previous QTemporaryDir, which deletes its folder, so tests can reuse file names without
// seeing old tables.
void TestSQLiteDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSQLiteDatabase::openFailsInMissingFolder()
{
    // SQLite creates a missing database file but not a missing parent folder, so the open itself
    // fails here.
    const QString missing = path(QStringLiteral("missing/clipboard.db"));
    try {
        SQLiteDatabase database(missing);
        QFAIL("opened");
    } catch (const SQLiteDatabaseError& error) {
        QCOMPARE(error.errorCase(), SQLiteDatabaseError::Case::openFailed);
        QCOMPARE(error.description(), "[SQLite] Failed to open database at '" + missing +
                                          "': unable to open database file");
        QCOMPARE(error.renderedCase(), "openFailed(path: \"" + missing +
                                           "\", message: \"unable to open database file\")");
    }
    QVERIFY(!QFile::exists(missing));
}

void TestSQLiteDatabase::openFailsOnFileThatIsNotADatabase()
{
    const QString notDatabase = path(QStringLiteral("notes.txt"));
    QFile file(notDatabase);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content must not be empty: SQLite accepts a zero-length file as a new database. Bytes
    // without its header are rejected.
    file.write(QByteArray(4096, 'x'));
    // Flushes QFile's buffer, so that SQLite sees all 4096 bytes when it opens the path.
    file.close();

    try {
        SQLiteDatabase database(notDatabase);
        QFAIL("opened");
    } catch (const SQLiteDatabaseError& error) {
        QCOMPARE(error.errorCase(), SQLiteDatabaseError::Case::executionFailed);
        QCOMPARE(
            error.description(),
            QStringLiteral("[SQLite] Execution failed 'PRAGMA journal_mode = WAL': file is not "
                           "a database"));
    }
    // A rejected file keeps its size; opening must not turn it into a database.
    QCOMPARE(QFile(notDatabase).size(), 4096);
}

void TestSQLiteDatabase::opensInWalModeWithCompanionFiles()
{
    const QString databasePath = path(QStringLiteral("clipboard.db"));
    SQLiteDatabase database(databasePath);

    const QList<SQLiteRow> rows = database.executeQuery(QStringLiteral("PRAGMA journal_mode"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text(QStringLiteral("journal_mode")), QStringLiteral("wal"));

    database.execute(QStringLiteral("CREATE TABLE t (v); INSERT INTO t VALUES (1)"));
    // Checked while the connection is open, because SQLite normally removes both companion files
    // when the last connection closes cleanly.
    QVERIFY(QFile::exists(databasePath + "-wal"));
    QVERIFY(QFile::exists(databasePath + "-shm"));
}

void TestSQLiteDatabase::waitsBrieflyForAnotherWriter()
{
    const QString databasePath = path(QStringLiteral("clipboard.db"));
    SQLiteDatabase database(databasePath);
    QCOMPARE(database.executeScalarInt64(QStringLiteral("PRAGMA synchronous")), 1);
    // The table has to exist before the second connection takes the lock, since creating it is a
    // write too.
    database.execute(QStringLiteral("CREATE TABLE t (v)"));
    SQLiteDatabase other(databasePath);
    // Takes the write lock at once and holds it until COMMIT, so the insert below can only wait
    // and then give up.
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));

    QElapsedTimer waited;
    waited.start();
    try {
        database.executeUpdate(QStringLiteral("INSERT INTO t VALUES (1)"));
        QFAIL("the write went through another connection's lock");
    } catch (const SQLiteDatabaseError& error) {
        QCOMPARE(error.reason(), QStringLiteral("database is locked"));
    }
    // Only half the timeout is demanded, which leaves room for a busy handler that stops a little
    // early yet still catches a write that fails immediately.
    QVERIFY2(waited.elapsed() >= SQLiteDatabase::busyTimeoutMs / 2,
             qPrintable(QString::number(waited.elapsed())));

    other.execute(QStringLiteral("COMMIT"));
    database.executeUpdate(QStringLiteral("INSERT INTO t VALUES (1)"));
    // A count of 1 shows that the insert which timed out stored nothing and that the connection
    // could write again once the lock was released.
    QCOMPARE(database.executeScalarInt64(QStringLiteral("SELECT COUNT(*) FROM t")), 1);
}

void TestSQLiteDatabase::bindsEachValueKind_data()
{
    QTest::addColumn<SQLiteValue>("value");
    QTest::addColumn<QString>("sqlType");

    QTest::newRow("text") << SQLiteValue::text(QStringLiteral("12")) << "text";
    // QString() is a null string, yet it has to be stored as empty text and not as SQL NULL. The
    // empty blob row checks the same for QByteArray().
    QTest::newRow("empty text") << SQLiteValue::text(QString()) << "text";
    // This is 2^53 + 1, which a double cannot hold; a detour through double would return
    // 9007199254740992.
    QTest::newRow("integer") << SQLiteValue::integer(Q_INT64_C(9007199254740993)) << "integer";
    QTest::newRow("double") << SQLiteValue::real(0.1) << "real";
    QTest::newRow("null") << SQLiteValue::null() << "null";
    // The explicit length matters: without it QByteArray would stop at the zero byte and keep 4 of
    // the 6 bytes.
    QTest::newRow("blob") << SQLiteValue::blob(QByteArray("\x89PNG\0\xff", 6)) << "blob";
    QTest::newRow("empty blob") << SQLiteValue::blob(QByteArray()) << "blob";
}

void TestSQLiteDatabase::bindsEachValueKind()
{
    QFETCH(SQLiteValue, value);
    QFETCH(QString, sqlType);

    SQLiteDatabase database(path(QStringLiteral("kinds.db")));
    // The column has no declared type, so SQLite applies no conversion and typeof() reports the
    // kind that was bound. With an INTEGER column the text "12" would become a number.
    database.execute(QStringLiteral("CREATE TABLE t (v)"));
    database.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?)"), {value});

    const QList<SQLiteRow> rows =
        database.executeQuery(QStringLiteral("SELECT typeof(v) AS type, v FROM t"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().text(QStringLiteral("type")), sqlType);
    const std::optional<SQLiteColumnValue> read = rows.first().value(QStringLiteral("v"));
    const SQLiteValue::Payload& bound = value.payload();
    // The alternative held by the bound payload selects the comparison. std::get throws if the
    // value read back is of another kind, so the type is checked along with the content. NULL
    // reads back as an empty optional.
    if (std::holds_alternative<std::monostate>(bound))
        QVERIFY(!read.has_value());
    else if (const QString* text = std::get_if<QString>(&bound))
        QCOMPARE(std::get<QString>(*read), *text);
    else if (const qint64* integer = std::get_if<qint64>(&bound))
        QCOMPARE(std::get<qint64>(*read), *integer);
    else if (const QByteArray* bytes = std::get_if<QByteArray>(&bound))
        QCOMPARE(std::get<QByteArray>(*read), *bytes);
    else
        QCOMPARE(std::get<double>(*read), std::get<double>(bound));
}

void TestSQLiteDatabase::readsEachColumnKind_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("asDouble");

    QTest::newRow("integer") << "i" << true << 5.0;
    QTest::newRow("negative integer") << "neg" << true << -7.0;
    QTest::newRow("float") << "r" << true << 2.5;
    // Text is not parsed: '3.5' reads as 0.0 through doubleValue(), while integers such as 5 are
    // widened to 5.0.
    QTest::newRow("numeric text") << "t" << true << 0.0;
    QTest::newRow("null") << "n" << false << 0.0;
    QTest::newRow("blob") << "b" << true << 0.0;
}

void TestSQLiteDatabase::readsEachColumnKind()
{
    QFETCH(QString, column);
    QFETCH(bool, hasValue);
    QFETCH(double, asDouble);

    SQLiteDatabase database(path(QStringLiteral("columns.db")));
    const QList<SQLiteRow> rows = database.executeQuery(
        QStringLiteral("SELECT 5 AS i, -7 AS neg, 2.5 AS r, '3.5' AS t, NULL AS n, x'00ff' AS b"));
    QCOMPARE(rows.size(), 1);
    const SQLiteRow& row = rows.first();

    // contains() is true for a NULL column as well, which is what tells it apart from an absent
    // one; doubleValue() gives 0.0 for both.
    QVERIFY(row.contains(column));
    QCOMPARE(row.value(column).has_value(), hasValue);
    QCOMPARE(row.doubleValue(column), asDouble);
    QCOMPARE(row.doubleValue(QStringLiteral("absent")), 0.0);
    QVERIFY(!row.contains(QStringLiteral("absent")));
}

void TestSQLiteDatabase::laterColumnOfTheSameNameWins()
{
    SQLiteDatabase database(path(QStringLiteral("names.db")));
    const QList<SQLiteRow> rows =
        database.executeQuery(QStringLiteral("SELECT 1 AS a, 'x' AS b, 2 AS a"));

    // Three result columns share two names, so the row keeps two entries, and "a" holds 2 rather
    // than 1.
    QCOMPARE(rows.first().columns().size(), 2);
    QCOMPARE(rows.first().integer(QStringLiteral("a")), qint64(2));
}

void TestSQLiteDatabase::textKeepsEveryCharacter()
{
    SQLiteDatabase database(path(QStringLiteral("text.db")));
    const QString text =
        QStringLiteral("before\u0000after, 日本語, 🏳️‍🌈, 'quoted' \"twice\"");
    // Guards the test itself: the literal must really hold the zero character. Binding or reading
    // the text as a zero-terminated string would shorten it to "before".
    QVERIFY(text.contains(QChar(u'\0')));

    database.execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    database.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?)"), {SQLiteValue::text(text)});
    const QList<SQLiteRow> rows = database.executeQuery(QStringLiteral("SELECT v FROM t"));

    QCOMPARE(rows.first().text(QStringLiteral("v")), text);
}

void TestSQLiteDatabase::failures_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<SQLiteDatabaseError::Case>("errorCase");
    QTest::addColumn<QString>("description");

    using Case = SQLiteDatabaseError::Case;
    // The lambda below copies this list, because it runs later in failures(), when this local is
    // gone.
    const QList<SQLiteValue> three{SQLiteValue::integer(1), SQLiteValue::integer(2),
                                   SQLiteValue::integer(3)};

    // The reported index counts from zero: values 0 and 1 fill the two marks, and value 2 has no
    // place.
    QTest::newRow("three values for two marks") << Operation([three](SQLiteDatabase& db) {
        db.executeQuery(QStringLiteral("SELECT v FROM t WHERE v = ? OR v = ?"), three);
    }) << Case::bindFailed << "[SQLite] Bind failed at index 2: column index out of range";
    // A returned row counts as a failure for executeUpdate(). The expected text ends after the
    // colon, so whatever message follows is accepted.
    QTest::newRow("update that returns a row") << Operation([](SQLiteDatabase& db) {
        db.executeUpdate(QStringLiteral("SELECT v FROM t"));
    }) << Case::executionFailed << "[SQLite] Execution failed 'SELECT v FROM t': ";
    // Relies on failures() having stored 1 in a UNIQUE column.
    QTest::newRow("update breaking a constraint")
        << Operation([](SQLiteDatabase& db) {
               db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (?)"),
                                {SQLiteValue::integer(1)});
           })
        << Case::executionFailed
        << "[SQLite] Execution failed 'INSERT INTO t VALUES (?)': UNIQUE constraint failed: t.v";
    QTest::newRow("syntax error")
        << Operation([](SQLiteDatabase& db) { db.executeScalarInt64(QStringLiteral("SELEC 1")); })
        << Case::prepareFailed
        << "[SQLite] Failed to prepare 'SELEC 1': near \"SELEC\": syntax error";
    // execute() reports executionFailed even for an error SQLite finds while compiling the
    // statement; the single-statement calls report prepareFailed for that.
    QTest::newRow("script error")
        << Operation([](SQLiteDatabase& db) { db.execute(QStringLiteral("CREATE TABLE t (v)")); })
        << Case::executionFailed
        << "[SQLite] Execution failed 'CREATE TABLE t (v)': table t already exists";

    // The 120th character is "e" with a combining accent (two UTF-16 units): the
    // cut keeps it whole.
    const QString longStatement = QStringLiteral("SELEC ") + QString(113, u'x') +
                                  QStringLiteral("e\u0301") + QStringLiteral(" tail");
    // "SELEC " is 6 units and the x run 113, so "e" is unit 120 and its accent unit 121. Hence
    // left(121): a cut at 120 units would lose the accent, and " tail" is dropped either way.
    QTest::newRow("long statement is cut to 120 characters")
        << Operation([longStatement](SQLiteDatabase& db) { db.executeQuery(longStatement); })
        << Case::prepareFailed
        << "[SQLite] Failed to prepare '" + longStatement.left(121) +
               "': near \"SELEC\": syntax error";
}

void TestSQLiteDatabase::failures()
{
    QFETCH(Operation, operation);
    QFETCH(SQLiteDatabaseError::Case, errorCase);
    QFETCH(QString, description);

    SQLiteDatabase database(path(QStringLiteral("failures.db")));
    database.execute(QStringLiteral("CREATE TABLE t (v UNIQUE); INSERT INTO t VALUES (1), (2)"));

    try {
        operation(database);
        QFAIL("no error");
    } catch (const SQLiteDatabaseError& error) {
        QCOMPARE(error.errorCase(), errorCase);
        // Compares only the beginning, so an expected description may leave out the end of
        // SQLite's message.
        QVERIFY2(error.description().startsWith(description), qPrintable(error.description()));
        QVERIFY(error.description().startsWith(QStringLiteral("[SQLite] ")));
    }
    // A statement left unfinalised would keep the table busy.
    database.execute(QStringLiteral("DROP TABLE t"));
}

void TestSQLiteDatabase::executeRunsEveryStatementOthersOnlyTheFirst()
{
    SQLiteDatabase database(path(QStringLiteral("scripts.db")));
    database.execute(QStringLiteral("CREATE TABLE a (v); CREATE TABLE b (v);"));

    // Only the first statement is run and the rest is ignored without an error, so table a gets a
    // row and table b stays empty.
    database.executeUpdate(QStringLiteral("INSERT INTO a VALUES (1); INSERT INTO b VALUES (1)"));
    const QList<SQLiteRow> rows =
        database.executeQuery(QStringLiteral("SELECT 1 AS first; SELECT 2 AS second"));

    QCOMPARE(database.executeScalarInt64(QStringLiteral("SELECT COUNT(*) FROM a")), 1);
    QCOMPARE(database.executeScalarInt64(QStringLiteral("SELECT COUNT(*) FROM b")), 0);
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.first().contains(QStringLiteral("first")));
}

void TestSQLiteDatabase::stepErrorFailsTheWholeQuery()
{
    SQLiteDatabase database(path(QStringLiteral("steps.db")));
    // abs() of the smallest integer overflows when the third row is computed,
    // after two rows have been read.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5)\n"
        "SELECT CASE WHEN x = 3 THEN abs(-9223372036854775808) ELSE x END AS v FROM c");

    try {
        const QList<SQLiteRow> rows = database.executeQuery(sql);
        // Rows 1 and 2 are already computed when x = 3 fails, but the caller must get the
        // exception and no partial list.
        QFAIL(qPrintable(QStringLiteral("returned %1 rows").arg(rows.size())));
    } catch (const SQLiteDatabaseError& error) {
        QCOMPARE(error.errorCase(), SQLiteDatabaseError::Case::executionFailed);
        // The statement is longer than 120 characters and plain ASCII, so left(120) matches the
        // cut exactly. The line break stays as it is in description(), whereas renderedCase()
        // escapes it.
        QCOMPARE(error.description(),
                 "[SQLite] Execution failed '" + sql.left(120) + "': integer overflow");
    }
    // The failed statement is finalised: the connection still answers.
    QCOMPARE(database.executeScalarInt64(QStringLiteral("SELECT 7")), 7);
}

void TestSQLiteDatabase::scalarReadsFirstColumnOrZero()
{
    SQLiteDatabase database(path(QStringLiteral("scalar.db")));
    database.execute(QStringLiteral("CREATE TABLE t (v)"));

    // An empty result gives 0, the same as a stored zero, so callers cannot tell them apart by the
    // return value.
    QCOMPARE(database.executeScalarInt64(QStringLiteral("SELECT v FROM t")), 0);
    QCOMPARE(
        database.executeScalarInt64(QStringLiteral("SELECT ?, 99"), {SQLiteValue::integer(-4)}),
        -4);
    // SQLite converts the text itself and takes its leading digits, unlike doubleValue() on a row,
    // which gives 0.0 for text.
    QCOMPARE(database.executeScalarInt64(QStringLiteral("SELECT '12abc'")), 12);
    // An error while stepping also gives 0 here, where executeQuery() throws for the same
    // overflow. A statement that cannot be prepared still throws, as the syntax error row in
    // failures_data() shows.
    QCOMPARE(database.executeScalarInt64(QStringLiteral("SELECT abs(-9223372036854775808)")), 0);
}

void TestSQLiteDatabase::renderedCaseEscapesValues()
{
    // Quotes and backslashes each gain a backslash, and the line break becomes the two characters
    // \n, so the rendered case stays on one line.
    QCOMPARE(SQLiteDatabaseError::executionFailed(QStringLiteral("SELECT \"a\\b\"\nFROM t"),
                                                  QStringLiteral("no such table: t"))
                 .renderedCase(),
             QStringLiteral("executionFailed(sql: \"SELECT \\\"a\\\\b\\\"\\nFROM t\", "
                            "message: \"no such table: t\")"));
    QCOMPARE(
        SQLiteDatabaseError::prepareFailed(QStringLiteral("X"), QStringLiteral("m")).renderedCase(),
        QStringLiteral(R"(prepareFailed(sql: "X", message: "m"))"));
    // The index is a number and is rendered without quotes, unlike the text fields.
    QCOMPARE(SQLiteDatabaseError::bindFailed(2, QStringLiteral("column index out of range"))
                 .renderedCase(),
             QStringLiteral(R"(bindFailed(index: 2, message: "column index out of range"))"));
}

// Starts a QCoreApplication without any GUI, so the tests run without a display. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSQLiteDatabase)
#include "tst_SQLiteDatabase.moc"
