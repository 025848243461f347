// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The autostart entry is taken through its life in temporary folders: the program path is quoted,
// the entry written, replaced and removed, and an entry under the legacy name moved. The
// operations return an empty string on success and a description on failure, so tests check that
// result and then look at the files themselves. write() plants files beforehand, and readAll()
// gives an empty string for a missing file, which the test of the move relies on.
QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed check returns from this helper alone: the test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestXdgAutostart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected values worked out by hand from the desktop-entry rules: quote
    // the argument, backslash " ` $ \ inside the quotes, double %, then
    // escape backslashes again as the string type requires.
    void execArgument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");

        QTest::newRow("plain") << "/usr/bin/wrenfold"
                               << "\"/usr/bin/wrenfold\"";
        QTest::newRow("space") << "/opt/My Apps/wrenfold"
                               << "\"/opt/My Apps/wrenfold\"";
        // Without the C++ escapes, two backslashes stand before the quote: one escapes it, and the
        // string type doubles that one.
        QTest::newRow("double quote") << "/opt/a\"b/wrenfold"
                                      << "\"/opt/a\\\\\"b/wrenfold\"";
        QTest::newRow("dollar and backtick") << "/opt/$HOME/`x`/wrenfold"
                                             << "\"/opt/\\\\$HOME/\\\\`x\\\\`/wrenfold\"";
        // One backslash becomes two inside the quotes and four after the string type's escaping;
        // the C++ literal needs eight for that.
        QTest::newRow("backslash") << "/opt/a\\b/wrenfold"
                                   << "\"/opt/a\\\\\\\\b/wrenfold\"";
        // A lone percent sign would start a field code in an Exec line.
        QTest::newRow("percent") << "/opt/100%/wrenfold"
                                 << "\"/opt/100%%/wrenfold\"";
        QTest::newRow("single quote and semicolon") << "/opt/it's;here/wrenfold"
                                                    << "\"/opt/it's;here/wrenfold\"";
        QTest::newRow("non-ASCII") << "/home/zoë/bin/wrenfold"
                                   << "\"/home/zoë/bin/wrenfold\"";
        // The break becomes a backslash and an n, with that backslash not doubled. Left as it is,
        // it would end the Exec line in the middle of the path.
        QTest::newRow("line break") << "/opt/a\nb/wrenfold"
                                    << "\"/opt/a\\nb/wrenfold\"";
    }

    void execArgument()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(XdgAutostart::execArgument(path), exec);
    }

    void registerWritesAnEntryThatStartsTheProgram()
    {
        QTemporaryDir home;
        // Neither of the two folder levels exists yet, so registering has to create both.
        const QString folder = home.filePath(QStringLiteral("config/autostart"));
        XdgAutostart autostart(folder, QStringLiteral("/opt/Wren Fold/wrenfold"));

        QCOMPARE(autostart.registerLoginItem(), QString());

        // The file name is spelled out here rather than taken from entryPath(), so a change of the
        // name is noticed.
        const QString path = folder + QStringLiteral("/io.github.wrenfold.Wrenfold.desktop");
        QCOMPARE(autostart.entryPath(), path);
        // An INI reader sees a well-formed entry; the raw line keeps the quotes.
        QSettings entry(path, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("Wrenfold"));
        // The line breaks at both ends make this match a whole line, with nothing before the key
        // or after the closing quote.
        QVERIFY(readAll(path).contains(QStringLiteral("\nExec=\"/opt/Wren Fold/wrenfold\"\n")));
        QVERIFY(readAll(path).startsWith(QStringLiteral("[Desktop Entry]\n")));
    }

    void registerAgainReplacesTheEntry()
    {
        QTemporaryDir home;
        // The object is gone after this line but its file stays, as after an earlier run from
        // another place.
        XdgAutostart(home.path(), QStringLiteral("/old/wrenfold")).registerLoginItem();
        XdgAutostart moved(home.path(), QStringLiteral("/new/wrenfold"));

        QCOMPARE(moved.registerLoginItem(), QString());
        QVERIFY(readAll(moved.entryPath()).contains(QStringLiteral("Exec=\"/new/wrenfold\"")));
        // Looking for the old path as well catches an entry that was appended to instead of
        // replaced.
        QVERIFY(!readAll(moved.entryPath()).contains(QStringLiteral("/old/")));
    }

    void unregisterRemovesOnlyOurEntry()
    {
        QTemporaryDir home;
        XdgAutostart autostart(home.path(), QStringLiteral("/usr/bin/wrenfold"));
        // An entry of some other program in the same folder, which has to survive the removal.
        QFile other(home.filePath(QStringLiteral("other.desktop")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        autostart.registerLoginItem();

        QCOMPARE(autostart.unregisterLoginItem(), QString());
        QVERIFY(!QFile::exists(autostart.entryPath()));
        QVERIFY(other.exists());
    }

    void unregisterWithoutEntrySucceeds()
    {
        QTemporaryDir home;
        XdgAutostart autostart(home.filePath(QStringLiteral("missing")), QStringLiteral("/w"));
        QCOMPARE(autostart.unregisterLoginItem(), QString());
        // Unregistering must not create the folder on its way to finding nothing in it.
        QVERIFY(!QDir(home.filePath(QStringLiteral("missing"))).exists());
    }

    void unregisterRemovesADanglingLink()
    {
        QTemporaryDir home;
        XdgAutostart autostart(home.path(), QStringLiteral("/w"));
        // The link points at a file that does not exist. QFile::exists() follows links and would
        // report nothing there, so a removal that asked it first would leave the link behind.
        QVERIFY(QFile::link(home.filePath(QStringLiteral("gone")), autostart.entryPath()));

        QCOMPARE(autostart.unregisterLoginItem(), QString());
        // isSymLink() looks at the link itself; an existence check would pass even if the dangling
        // link were still there.
        QVERIFY(!QFileInfo(autostart.entryPath()).isSymLink());
    }

    // An entry under the name of earlier versions becomes the current one, as
    // the user left it (edited, or disabled with Hidden=true); two would
    // start the program twice.
    void theLegacyEntryIsMovedToTheCurrentName_data()
    {
        QTest::addColumn<QByteArray>("legacy");
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray edited("[Desktop Entry]\nExec=\"/opt/w\" --popup\nHidden=true\n");
        const QByteArray fresh("[Desktop Entry]\nExec=\"/usr/bin/wrenfold\"\n");
        // An empty array stands for a file that is not there. Here the entry has to move byte for
        // byte, keeping the added option and the Hidden line.
        QTest::newRow("legacy only") << edited << QByteArray() << edited;
        // The two contents differ, so the result shows which was kept: the current entry wins and
        // the legacy one is dropped.
        QTest::newRow("both") << edited << fresh << fresh;
        QTest::newRow("current only") << QByteArray() << fresh << fresh;
        QTest::newRow("neither") << QByteArray() << QByteArray() << QByteArray();
    }

    void theLegacyEntryIsMovedToTheCurrentName()
    {
        QFETCH(QByteArray, legacy);
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, expected);
        QTemporaryDir home;
        XdgAutostart autostart(home.path(), QStringLiteral("/usr/bin/wrenfold"));
        // Both names lie in the same folder, so the move is a change of name within it.
        QCOMPARE(autostart.legacyEntryPath(), home.filePath(QStringLiteral("wrenfold.desktop")));
        if (!legacy.isEmpty()) {
            write(autostart.legacyEntryPath(), legacy);
        }
        if (!current.isEmpty()) {
            write(autostart.entryPath(), current);
        }

        QCOMPARE(autostart.moveLegacyEntry(), QString());
        QVERIFY(!QFileInfo::exists(autostart.legacyEntryPath()));
        // This check tells a missing file from an empty one, which readAll() in the next line
        // cannot.
        QCOMPARE(QFileInfo::exists(autostart.entryPath()), !expected.isEmpty());
        QCOMPARE(readAll(autostart.entryPath()).toUtf8(), expected);
    }

    // Permissions do not stop root, so the failures are made with names that
    // are taken by the wrong kind of file.
    void failuresAreDescribed()
    {
        QTemporaryDir home;
        const QString blocked = home.filePath(QStringLiteral("autostart"));
        // A plain file now has the name of the autostart folder, so neither the folder nor an
        // entry in it can be created.
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        const QString registerFailure =
            XdgAutostart(blocked, QStringLiteral("/w")).registerLoginItem();
        QVERIFY(!registerFailure.isEmpty());
        QVERIFY2(registerFailure.contains(blocked), qPrintable(registerFailure));

        XdgAutostart occupied(home.path(), QStringLiteral("/w"));
        // The inner folder keeps the one at the entry's path from being empty, so it can be
        // removed neither as a file nor as an empty folder.
        QVERIFY(QDir().mkpath(occupied.entryPath() + QStringLiteral("/inside")));
        const QString unregisterFailure = occupied.unregisterLoginItem();
        QVERIFY2(unregisterFailure.contains(occupied.entryPath()), qPrintable(unregisterFailure));

        // The current name is still taken by a folder too, so the move meets a blocked path at
        // both ends; the message has to name the legacy one.
        QVERIFY(QDir().mkpath(occupied.legacyEntryPath() + QStringLiteral("/inside")));
        const QString moveFailure = occupied.moveLegacyEntry();
        QVERIFY2(moveFailure.contains(occupied.legacyEntryPath()), qPrintable(moveFailure));
    }

    void defaultFolderFollowsXdgConfigHome()
    {
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // qgetenv() gives an empty array both for an unset variable and for an empty one, so this
        // is asked separately to restore the right state.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // A failing check returns early, and the guard restores the variable on that way out too.
        // Otherwise later code in this process would be sent to a temporary folder that is gone.
        const auto restore = qScopeGuard([&] {
            if (wasSet) {
                qputenv("XDG_CONFIG_HOME", saved);
            } else {
                qunsetenv("XDG_CONFIG_HOME");
            }
        });
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

        // Constructed only after the variable is set, since the default folder is to follow it.
        const XdgAutostart autostart;
        QCOMPARE(autostart.entryPath(),
                 config.path() + QStringLiteral("/autostart/io.github.wrenfold.Wrenfold.desktop"));
        // With no program given, the entry starts the running one, which here is the test itself.
        QVERIFY(autostart.entryText().contains(
            QStringLiteral("Exec=\"%1\"").arg(QCoreApplication::applicationFilePath())));
    }
};

// An application object is needed for applicationFilePath(), but no display.
QTEST_GUILESS_MAIN(TestXdgAutostart)
#include "tst_XdgAutostart.moc"
