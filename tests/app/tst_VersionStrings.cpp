// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VersionStrings.h"

#include <QTest>

// Checks that a configured version text is shown without surrounding blanks, or as "Unknown" when
// nothing remains, and that the two build strings equal the values passed in as macros.
class TestVersionStrings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionStringOrUnknown_data()
    {
        QTest::addColumn<QByteArray>("configured");
        QTest::addColumn<QString>("shown");

        QTest::newRow("version") << QByteArray("1.0") << "1.0";
        QTest::newRow("build number") << QByteArray("7") << "7";
        QTest::newRow("empty") << QByteArray("") << "Unknown";
        // Two blanks trim to an empty text, so this row ends like the one before.
        QTest::newRow("blank") << QByteArray("  ") << "Unknown";
        QTest::newRow("surrounding blanks dropped") << QByteArray(" 2.1 ") << "2.1";
    }

    void versionStringOrUnknown()
    {
        QFETCH(QByteArray, configured);
        QFETCH(QString, shown);
        // The leading :: reaches the free function; without it the name would find this slot.
        QCOMPARE(::versionStringOrUnknown(configured.constData()), shown);
    }

    void stringsComeFromTheBuild()
    {
        QCOMPARE(appVersionString(), QStringLiteral(WRENFOLD_EXPECTED_VERSION));
        QCOMPARE(buildNumberString(), QStringLiteral(WRENFOLD_EXPECTED_BUILD_NUMBER));
    }
};

QTEST_GUILESS_MAIN(TestVersionStrings)
#include "tst_VersionStrings.moc"
