// SPDX-License-Identifier: GPL-3.0-or-later
#include "RgbaToString.h"
#include "settings/SettingsEnums.h"
#include "settings/ThemePalette.h"

#include <QtTest>

namespace {

// The two overloads let the caseTable template treat number-backed and text-backed enumerations
// alike. A number becomes plain decimal text, so 7 is compared as "7".
QString rawText(int raw)
{
    return QString::number(raw);
}

// Text comes back unchanged, so the later comparison stays case-sensitive.
QString rawText(const QString& raw)
{
    return raw;
}

// The two lists run in parallel: entry i of each belongs to the same case, because both grow in
// the same loop pass.
struct CaseTable
{
    QStringList rawValues;
    QStringList titles;
    // Every case comes back from its own raw value.
    bool roundTrips = true;
};

// Walks allCases in its own order and keeps that order, which is what lets the test detect a case
// that has moved.
template <typename Enum> CaseTable caseTable()
{
    CaseTable table;
    for (const Enum value : allCases<Enum>()) {
        table.rawValues << rawText(rawValue(value));
        table.titles << title(value);
        // Once false, this stays false, and the short circuit skips the lookup for later cases. A
        // raw value that gives no case also compares unequal to value, so it counts as a failed
        // round trip.
        table.roundTrips = table.roundTrips && fromRawValue<Enum>(rawValue(value)) == value;
    }
    return table;
}

// Turns an enumeration's name into the matching template call, since a data row can carry text but
// not a type. The names must match exactly, including case.
CaseTable caseTable(const QString& enumeration)
{
    if (enumeration == QLatin1String("RetentionPeriod")) {
        return caseTable<RetentionPeriod>();
    }
    if (enumeration == QLatin1String("CaptureMode")) {
        return caseTable<CaptureMode>();
    }
    if (enumeration == QLatin1String("DuplicateSuppressionWindow")) {
        return caseTable<DuplicateSuppressionWindow>();
    }
    if (enumeration == QLatin1String("PreviewLineCount")) {
        return caseTable<PreviewLineCount>();
    }
    if (enumeration == QLatin1String("MaximumItemSize")) {
        return caseTable<MaximumItemSize>();
    }
    if (enumeration == QLatin1String("ThemeMode")) {
        return caseTable<ThemeMode>();
    }
    if (enumeration == QLatin1String("FontSizeChoice")) {
        return caseTable<FontSizeChoice>();
    }
    if (enumeration == QLatin1String("PasteKeys")) {
        return caseTable<PasteKeys>();
    }
    // AccentColorChoice is the fallback for a name not matched above. An enumeration added to the
    // rows without a branch here would be compared with the accent colors and fail on its raw
    // values.
    return caseTable<AccentColorChoice>();
}

// Takes raw as text for both kinds of enumeration, so that one column can hold every row. The
// number-backed ones are looked up by the converted number, the others by the text itself.
bool knowsRawValue(const QString& enumeration, const QString& raw)
{
    // toInt gives 0 for text that is not a number. That does no harm to the text-backed
    // enumerations, which ignore it, but a row for a number-backed one must hold real digits,
    // because 0 is itself a case of some of them.
    const int number = raw.toInt();
    if (enumeration == QLatin1String("RetentionPeriod")) {
        return fromRawValue<RetentionPeriod>(number).has_value();
    }
    if (enumeration == QLatin1String("DuplicateSuppressionWindow")) {
        return fromRawValue<DuplicateSuppressionWindow>(number).has_value();
    }
    if (enumeration == QLatin1String("PreviewLineCount")) {
        return fromRawValue<PreviewLineCount>(number).has_value();
    }
    if (enumeration == QLatin1String("MaximumItemSize")) {
        return fromRawValue<MaximumItemSize>(number).has_value();
    }
    // From here on the raw text is passed as it is, so a difference in capitals alone is enough to
    // make a value unknown.
    if (enumeration == QLatin1String("CaptureMode")) {
        return fromRawValue<CaptureMode>(raw).has_value();
    }
    if (enumeration == QLatin1String("ThemeMode")) {
        return fromRawValue<ThemeMode>(raw).has_value();
    }
    if (enumeration == QLatin1String("FontSizeChoice")) {
        return fromRawValue<FontSizeChoice>(raw).has_value();
    }
    if (enumeration == QLatin1String("PasteKeys")) {
        return fromRawValue<PasteKeys>(raw).has_value();
    }
    return fromRawValue<AccentColorChoice>(raw).has_value();
}

} // namespace

// Checks the stored values, titles and lookups of the settings enumerations, then the sizes and
// colors derived from two of them. Qt Test runs a slot once for each row of the slot with the same
// name plus "_data", so the two names must change together.
class TestSettingsEnums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void casesInPickerOrder_data();
    void casesInPickerOrder();
    void unknownRawValuesGiveNoCase_data();
    void unknownRawValuesGiveNoCase();
    void fontPointSizes();
    void accentColorsAdaptAndCarryReadableForegrounds_data();
    void accentColorsAdaptAndCarryReadableForegrounds();
};

// Each row's tag is more than a label: casesInPickerOrder reads it back to choose the enumeration,
// so it must be spelled as caseTable expects.
void TestSettingsEnums::casesInPickerOrder_data()
{
    QTest::addColumn<QStringList>("rawValues");
    QTest::addColumn<QStringList>("titles");

    // Values and titles pair up by position: the third value, "31", belongs to the third title, "1
    // Month".
    QTest::newRow("RetentionPeriod") << QStringList{"7", "14", "31", "62", "93", "185", "366"}
                                     << QStringList{"1 Week",   "2 Weeks",  "1 Month", "2 Months",
                                                    "3 Months", "6 Months", "1 Year"};
    QTest::newRow("CaptureMode") << QStringList{"recordEveryCopy", "suppressConsecutiveDuplicates"}
                                 << QStringList{"Record Every Copy",
                                                "Suppress Consecutive Duplicates"};
    // Titles are not always the number plus a unit: 0 reads "Off" and 60 reads "1 Minute".
    QTest::newRow("DuplicateSuppressionWindow")
        << QStringList{"0", "15", "30", "60"}
        << QStringList{"Off", "15 Seconds", "30 Seconds", "1 Minute"};
    QTest::newRow("PreviewLineCount")
        << QStringList{"1", "3", "5", "10"} << QStringList{"1", "3", "5", "10"};
    // Here 0 stands for no limit, not for a largest size of zero.
    QTest::newRow("MaximumItemSize") << QStringList{"0", "1", "5", "10", "50"}
                                     << QStringList{"No Limit", "1 MB", "5 MB", "10 MB", "50 MB"};
    QTest::newRow("ThemeMode")
        << QStringList{"system",          "light",           "dark",
                       "auroraBlueLight", "auroraBlueDark",  "auroraEmberLight",
                       "auroraEmberDark", "auroraGoldLight", "auroraGoldDark"}
        << QStringList{"System",
                       "Light",
                       "Dark",
                       "Aurora Blue Light",
                       "Aurora Blue Dark",
                       "Aurora Ember Light",
                       "Aurora Ember Dark",
                       "Aurora Gold Light",
                       "Aurora Gold Dark"};
    QTest::newRow("FontSizeChoice")
        << QStringList{"small", "medium", "large"} << QStringList{"Small", "Medium", "Large"};
    QTest::newRow("AccentColorChoice") << QStringList{"yellow", "neutral", "red", "blue"}
                                       << QStringList{"Yellow", "Neutral", "Red", "Blue"};
    QTest::newRow("PasteKeys") << QStringList{"ctrlV", "shiftInsert", "ctrlShiftV"}
                               << QStringList{"Ctrl+V", "Shift+Insert", "Ctrl+Shift+V"};
}

void TestSettingsEnums::casesInPickerOrder()
{
    QFETCH(QStringList, rawValues);
    QFETCH(QStringList, titles);

    // The running row's tag selects the table, so no separate column for the enumeration is
    // needed.
    const CaseTable table = caseTable(QString::fromLatin1(QTest::currentDataTag()));
    // List equality covers length and order as well as content, so a case that is added, dropped
    // or moved fails until the row is updated.
    QCOMPARE(table.rawValues, rawValues);
    QCOMPARE(table.titles, titles);
    QVERIFY(table.roundTrips);
}

// The rows are near misses, so a lookup that rounds, ignores case or accepts a title would be
// caught.
void TestSettingsEnums::unknownRawValuesGiveNoCase_data()
{
    QTest::addColumn<QString>("enumeration");
    QTest::addColumn<QString>("raw");

    // 30 lies next to the real value 31, so this fails if the lookup picks the nearest period.
    QTest::newRow("retention of 30 days") << "RetentionPeriod"
                                          << "30";
    // 0 is a case of DuplicateSuppressionWindow and MaximumItemSize, but not of this enumeration.
    QTest::newRow("retention of 0 days") << "RetentionPeriod"
                                         << "0";
    QTest::newRow("window of 45 seconds") << "DuplicateSuppressionWindow"
                                          << "45";
    QTest::newRow("preview of 2 lines") << "PreviewLineCount"
                                        << "2";
    QTest::newRow("largest item of 20 MB") << "MaximumItemSize"
                                           << "20";
    QTest::newRow("capture in other case") << "CaptureMode"
                                           << "RecordEveryCopy";
    // "Dark" is the title, while the raw value is "dark". Titles must not be accepted in place of
    // raw values.
    QTest::newRow("theme title") << "ThemeMode"
                                 << "Dark";
    // This text is the beginning of both "auroraBlueLight" and "auroraBlueDark", so a match on the
    // prefix alone would wrongly find a case.
    QTest::newRow("legacy theme name") << "ThemeMode"
                                       << "auroraBlue";
    QTest::newRow("empty font") << "FontSizeChoice"
                                << "";
    QTest::newRow("accent green") << "AccentColorChoice"
                                  << "green";
    QTest::newRow("paste keys title") << "PasteKeys"
                                      << "Ctrl+V";
}

void TestSettingsEnums::unknownRawValuesGiveNoCase()
{
    QFETCH(QString, enumeration);
    QFETCH(QString, raw);

    QVERIFY(!knowsRawValue(enumeration, raw));
}

void TestSettingsEnums::fontPointSizes()
{
    QCOMPARE(pointSize(FontSizeChoice::small), 12);
    QCOMPARE(pointSize(FontSizeChoice::medium), 14);
    QCOMPARE(pointSize(FontSizeChoice::large), 16);
}

// The expected colors come from ThemePalette's own functions. The rows therefore fix which palette
// color each accent uses, not the color's numbers.
void TestSettingsEnums::accentColorsAdaptAndCarryReadableForegrounds_data()
{
    QTest::addColumn<AccentColorChoice>("accent");
    QTest::addColumn<Rgba>("light");
    QTest::addColumn<Rgba>("dark");
    QTest::addColumn<Rgba>("foreground");

    const Rgba black{0, 0, 0, 1};
    const Rgba white{1, 1, 1, 1};
    using namespace ThemePalette;
    QTest::newRow("yellow") << AccentColorChoice::yellow << systemYellow(ColorScheme::light)
                            << systemYellow(ColorScheme::dark) << black;
    QTest::newRow("neutral") << AccentColorChoice::neutral << systemGray(ColorScheme::light)
                             << systemGray(ColorScheme::dark) << black;
    QTest::newRow("red") << AccentColorChoice::red << systemRed(ColorScheme::light)
                         << systemRed(ColorScheme::dark) << white;
    QTest::newRow("blue") << AccentColorChoice::blue << systemBlue(ColorScheme::light)
                          << systemBlue(ColorScheme::dark) << white;
}

// Each column is fetched with the type it was added with, as QFETCH requires.
void TestSettingsEnums::accentColorsAdaptAndCarryReadableForegrounds()
{
    QFETCH(AccentColorChoice, accent);
    QFETCH(Rgba, light);
    QFETCH(Rgba, dark);
    QFETCH(Rgba, foreground);

    QCOMPARE(color(accent, ColorScheme::light), light);
    QCOMPARE(color(accent, ColorScheme::dark), dark);
    // Without this, an accent that ignores the scheme could pass whenever the palette gave the
    // same color for both.
    QVERIFY(!(light == dark));
    // The foreground takes no scheme, so a single one has to serve both the light and the dark
    // accent.
    QCOMPARE(foregroundColor(accent), foreground);
}

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestSettingsEnums)
#include "tst_SettingsEnums.moc"
