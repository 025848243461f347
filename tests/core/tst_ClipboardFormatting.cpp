// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardFormatting.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

// Registered once per time zone: the texts are local times whatever the zone.
class TestClipboardFormatting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsLocalTimeInPosixEnglish_data();
    void formatsLocalTimeInPosixEnglish();
};

void TestClipboardFormatting::formatsLocalTimeInPosixEnglish_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("timestamp");
    QTest::addColumn<QString>("menuBarTime");

    // Built as local wall-clock time, so the same fields must give the same text in whichever zone
    // the test runs.
    const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
    };
    QTest::newRow("afternoon") << at(2024, 3, 5, 14, 7, 9) << "05/Mar/2024 02:07:09 PM"
                               << "02:07 PM";
    // Hour 0 and hour 12 both show as 12 and differ only in AM or PM, so plain hour modulo 12
    // would print 00 in this row and in the noon row.
    QTest::newRow("midnight is 12 AM") << at(2024, 3, 5, 0, 0, 0) << "05/Mar/2024 12:00:00 AM"
                                       << "12:00 AM";
    QTest::newRow("noon is 12 PM") << at(2024, 7, 1, 12, 0, 0) << "01/Jul/2024 12:00:00 PM"
                                   << "12:00 PM";
    QTest::newRow("one in the morning") << at(2023, 9, 30, 1, 5, 0) << "30/Sep/2023 01:05:00 AM"
                                        << "01:05 AM";
    QTest::newRow("last second of the year")
        << at(2024, 12, 31, 23, 59, 59) << "31/Dec/2024 11:59:59 PM"
        << "11:59 PM";
    // At 09:08:07.999 the text must still read 07. Rounding to the nearest second would give 08.
    QTest::newRow("fraction never rounds up the second")
        << at(2024, 1, 2, 9, 8, 7, 999) << "02/Jan/2024 09:08:07 AM"
        << "09:08 AM";
}

void TestClipboardFormatting::formatsLocalTimeInPosixEnglish()
{
    QFETCH(QDateTime, local);
    QFETCH(QString, timestamp);
    QFETCH(QString, menuBarTime);

    // The user's language must not leak into the texts.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The default locale belongs to the whole process, and a failing QCOMPARE leaves the function
    // early, so a scope guard puts the old one back on each way out.
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });

    // Dividing by 1000.0 keeps the milliseconds as a fraction, so the 999 ms row reaches the
    // formatters as a value ending in .999.
    const double seconds = double(local.toMSecsSinceEpoch()) / 1000.0;
    QCOMPARE(ClipboardFormatting::timestamp(seconds), timestamp);
    QCOMPARE(ClipboardFormatting::menuBarTime(seconds), menuBarTime);
}

QTEST_GUILESS_MAIN(TestClipboardFormatting)
#include "tst_ClipboardFormatting.moc"
