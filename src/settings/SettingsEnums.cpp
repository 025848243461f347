// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsEnums.h"

#include "settings/ThemePalette.h"

#include <QCoreApplication>

namespace {

// Finds the case whose raw value equals `raw` among every case of `Enum`.
template <typename Enum, typename Raw> std::optional<Enum> caseWithRawValue(const Raw& raw)
{
    // A linear scan over allCases(), so a case left out of its list can never be loaded, even if
    // rawValue() knows it. The enum type picks the rawValue() overload, which gives an int or a
    // QString to compare.
    for (const Enum value : allCases<Enum>()) {
        // String comparison is case-sensitive: "Dark" does not match "dark".
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

// This list sets the picker order and also the day counts accepted from the store. A new period
// must be added here, in title() and in the enum.
template <> QList<RetentionPeriod> allCases<RetentionPeriod>()
{
    return {RetentionPeriod::oneWeek,     RetentionPeriod::twoWeeks,    RetentionPeriod::oneMonth,
            RetentionPeriod::twoMonths,   RetentionPeriod::threeMonths, RetentionPeriod::sixMonths,
            RetentionPeriod::twelveMonths};
}

template <> QList<CaptureMode> allCases<CaptureMode>()
{
    return {CaptureMode::recordEveryCopy, CaptureMode::suppressConsecutiveDuplicates};
}

// `off` belongs in the list like the others; without it a stored 0 would be unknown and load as
// the default of fifteen seconds.
template <> QList<DuplicateSuppressionWindow> allCases<DuplicateSuppressionWindow>()
{
    return {DuplicateSuppressionWindow::off, DuplicateSuppressionWindow::fifteen,
            DuplicateSuppressionWindow::thirty, DuplicateSuppressionWindow::sixty};
}

// noLimit comes first and is an ordinary case with raw value 0, so "no limit" survives saving and
// loading.
template <> QList<MaximumItemSize> allCases<MaximumItemSize>()
{
    return {MaximumItemSize::noLimit, MaximumItemSize::one, MaximumItemSize::five,
            MaximumItemSize::ten, MaximumItemSize::fifty};
}

template <> QList<PreviewLineCount> allCases<PreviewLineCount>()
{
    return {PreviewLineCount::one, PreviewLineCount::three, PreviewLineCount::five,
            PreviewLineCount::ten};
}

// Each aurora theme appears as separate light and dark cases. The older names without a suffix are
// absent on purpose of the lookup: they resolve only through themeModeFromStoredRawValue().
template <> QList<ThemeMode> allCases<ThemeMode>()
{
    return {ThemeMode::system,          ThemeMode::light,           ThemeMode::dark,
            ThemeMode::auroraBlueLight, ThemeMode::auroraBlueDark,  ThemeMode::auroraEmberLight,
            ThemeMode::auroraEmberDark, ThemeMode::auroraGoldLight, ThemeMode::auroraGoldDark};
}

template <> QList<FontSizeChoice> allCases<FontSizeChoice>()
{
    return {FontSizeChoice::small, FontSizeChoice::medium, FontSizeChoice::large};
}

template <> QList<AccentColorChoice> allCases<AccentColorChoice>()
{
    return {AccentColorChoice::yellow, AccentColorChoice::neutral, AccentColorChoice::red,
            AccentColorChoice::blue};
}

template <> QList<PasteKeys> allCases<PasteKeys>()
{
    return {PasteKeys::ctrlV, PasteKeys::shiftInsert, PasteKeys::ctrlShiftV};
}

// These strings are what the settings store holds, so they must stay stable even if an enumerator
// is renamed. The switch has no default, which lets compilers warn about an unhandled case.
QString rawValue(CaptureMode v)
{
    switch (v) {
    case CaptureMode::recordEveryCopy:
        return QStringLiteral("recordEveryCopy");
    case CaptureMode::suppressConsecutiveDuplicates:
        return QStringLiteral("suppressConsecutiveDuplicates");
    }
    // Reached only by a value outside the enumerators, for instance from a cast.
    return {};
}

// Each string must be distinct, because caseWithRawValue() returns the first match. They are
// separate from the translated names that title() gives.
QString rawValue(ThemeMode v)
{
    switch (v) {
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::auroraBlueLight:
        return QStringLiteral("auroraBlueLight");
    case ThemeMode::auroraBlueDark:
        return QStringLiteral("auroraBlueDark");
    case ThemeMode::auroraEmberLight:
        return QStringLiteral("auroraEmberLight");
    case ThemeMode::auroraEmberDark:
        return QStringLiteral("auroraEmberDark");
    case ThemeMode::auroraGoldLight:
        return QStringLiteral("auroraGoldLight");
    case ThemeMode::auroraGoldDark:
        return QStringLiteral("auroraGoldDark");
    }
    return {};
}

// The stored form is a name and not a point size, so the sizes in pointSize() can change without
// touching saved settings.
QString rawValue(FontSizeChoice v)
{
    switch (v) {
    case FontSizeChoice::small:
        return QStringLiteral("small");
    case FontSizeChoice::medium:
        return QStringLiteral("medium");
    case FontSizeChoice::large:
        return QStringLiteral("large");
    }
    return {};
}

// Stores the choice by name; the actual tint is looked up by color() when needed, so it can differ
// between light and dark.
QString rawValue(AccentColorChoice v)
{
    switch (v) {
    case AccentColorChoice::yellow:
        return QStringLiteral("yellow");
    case AccentColorChoice::neutral:
        return QStringLiteral("neutral");
    case AccentColorChoice::red:
        return QStringLiteral("red");
    case AccentColorChoice::blue:
        return QStringLiteral("blue");
    }
    return {};
}

// Identifies the key combination in the store; the readable form, such as "Ctrl+V", comes from
// title().
QString rawValue(PasteKeys v)
{
    switch (v) {
    case PasteKeys::ctrlV:
        return QStringLiteral("ctrlV");
    case PasteKeys::shiftInsert:
        return QStringLiteral("shiftInsert");
    case PasteKeys::ctrlShiftV:
        return QStringLiteral("ctrlShiftV");
    }
    return {};
}

// Matches exact day counts only: 31 gives oneMonth, while 30 gives nothing and is not rounded to
// the nearest period.
template <> std::optional<RetentionPeriod> fromRawValue<RetentionPeriod>(int raw)
{
    return caseWithRawValue<RetentionPeriod>(raw);
}

// An empty result means an unknown number. It differs from `off`, which is a real value returned
// for 0.
template <>
std::optional<DuplicateSuppressionWindow> fromRawValue<DuplicateSuppressionWindow>(int raw)
{
    return caseWithRawValue<DuplicateSuppressionWindow>(raw);
}

// Only 1, 3, 5 and 10 are accepted; 0 or 4 gives nothing, and the caller picks the default.
template <> std::optional<PreviewLineCount> fromRawValue<PreviewLineCount>(int raw)
{
    return caseWithRawValue<PreviewLineCount>(raw);
}

// 0 gives noLimit, whereas an unlisted size such as 7 gives nothing.
template <> std::optional<MaximumItemSize> fromRawValue<MaximumItemSize>(int raw)
{
    return caseWithRawValue<MaximumItemSize>(raw);
}

template <> std::optional<CaptureMode> fromRawValue<CaptureMode>(const QString& raw)
{
    return caseWithRawValue<CaptureMode>(raw);
}

// Knows current names only. "auroraBlue" gives nothing here, and that is how the settings loader
// notices that it needs the desktop's appearance.
template <> std::optional<ThemeMode> fromRawValue<ThemeMode>(const QString& raw)
{
    return caseWithRawValue<ThemeMode>(raw);
}

template <> std::optional<FontSizeChoice> fromRawValue<FontSizeChoice>(const QString& raw)
{
    return caseWithRawValue<FontSizeChoice>(raw);
}

template <> std::optional<AccentColorChoice> fromRawValue<AccentColorChoice>(const QString& raw)
{
    return caseWithRawValue<AccentColorChoice>(raw);
}

// Expects the stored name "ctrlV", not the displayed "Ctrl+V".
template <> std::optional<PasteKeys> fromRawValue<PasteKeys>(const QString& raw)
{
    return caseWithRawValue<PasteKeys>(raw);
}

// Titles are translated on each call, so a translator installed later takes effect the next time
// one is requested. The "SettingsEnums" context must match the one in the translation files.
QString title(RetentionPeriod v)
{
    switch (v) {
    case RetentionPeriod::oneWeek:
        return QCoreApplication::translate("SettingsEnums", "1 Week");
    case RetentionPeriod::twoWeeks:
        return QCoreApplication::translate("SettingsEnums", "2 Weeks");
    case RetentionPeriod::oneMonth:
        return QCoreApplication::translate("SettingsEnums", "1 Month");
    case RetentionPeriod::twoMonths:
        return QCoreApplication::translate("SettingsEnums", "2 Months");
    case RetentionPeriod::threeMonths:
        return QCoreApplication::translate("SettingsEnums", "3 Months");
    case RetentionPeriod::sixMonths:
        return QCoreApplication::translate("SettingsEnums", "6 Months");
    case RetentionPeriod::twelveMonths:
        // Shown as a year although the enumerator counts months; its raw value is 366 days.
        return QCoreApplication::translate("SettingsEnums", "1 Year");
    }
    return {};
}

QString title(CaptureMode v)
{
    switch (v) {
    case CaptureMode::recordEveryCopy:
        return QCoreApplication::translate("SettingsEnums", "Record Every Copy");
    case CaptureMode::suppressConsecutiveDuplicates:
        return QCoreApplication::translate("SettingsEnums", "Suppress Consecutive Duplicates");
    }
    return {};
}

// The raw value counts seconds, but sixty is worded as a minute, so the titles are written out
// rather than built from the number.
QString title(DuplicateSuppressionWindow v)
{
    switch (v) {
    case DuplicateSuppressionWindow::off:
        return QCoreApplication::translate("SettingsEnums", "Off");
    case DuplicateSuppressionWindow::fifteen:
        return QCoreApplication::translate("SettingsEnums", "15 Seconds");
    case DuplicateSuppressionWindow::thirty:
        return QCoreApplication::translate("SettingsEnums", "30 Seconds");
    case DuplicateSuppressionWindow::sixty:
        return QCoreApplication::translate("SettingsEnums", "1 Minute");
    }
    return {};
}

// A bare number needs no translation: ten becomes "10".
QString title(PreviewLineCount v)
{
    return QString::number(rawValue(v));
}

QString title(MaximumItemSize v)
{
    // Handled first because the general form below would show the raw value 0 as "0 MB".
    if (v == MaximumItemSize::noLimit) {
        return QCoreApplication::translate("SettingsEnums", "No Limit");
    }
    // The number is inserted after translation, so a translator can move %1 within the phrase. For
    // `five` this gives "5 MB".
    return QCoreApplication::translate("SettingsEnums", "%1 MB").arg(rawValue(v));
}

// For display only. The stored name comes from rawValue(), so rewording or translating a title
// leaves saved themes readable.
QString title(ThemeMode v)
{
    switch (v) {
    case ThemeMode::system:
        return QCoreApplication::translate("SettingsEnums", "System");
    case ThemeMode::light:
        return QCoreApplication::translate("SettingsEnums", "Light");
    case ThemeMode::dark:
        return QCoreApplication::translate("SettingsEnums", "Dark");
    case ThemeMode::auroraBlueLight:
        return QCoreApplication::translate("SettingsEnums", "Aurora Blue Light");
    case ThemeMode::auroraBlueDark:
        return QCoreApplication::translate("SettingsEnums", "Aurora Blue Dark");
    case ThemeMode::auroraEmberLight:
        return QCoreApplication::translate("SettingsEnums", "Aurora Ember Light");
    case ThemeMode::auroraEmberDark:
        return QCoreApplication::translate("SettingsEnums", "Aurora Ember Dark");
    case ThemeMode::auroraGoldLight:
        return QCoreApplication::translate("SettingsEnums", "Aurora Gold Light");
    case ThemeMode::auroraGoldDark:
        return QCoreApplication::translate("SettingsEnums", "Aurora Gold Dark");
    }
    return {};
}

QString title(FontSizeChoice v)
{
    switch (v) {
    case FontSizeChoice::small:
        return QCoreApplication::translate("SettingsEnums", "Small");
    case FontSizeChoice::medium:
        return QCoreApplication::translate("SettingsEnums", "Medium");
    case FontSizeChoice::large:
        return QCoreApplication::translate("SettingsEnums", "Large");
    }
    return {};
}

// Names the choice, not a fixed colour, since color() returns a tint that depends on the scheme.
QString title(AccentColorChoice v)
{
    switch (v) {
    case AccentColorChoice::yellow:
        return QCoreApplication::translate("SettingsEnums", "Yellow");
    case AccentColorChoice::neutral:
        return QCoreApplication::translate("SettingsEnums", "Neutral");
    case AccentColorChoice::red:
        return QCoreApplication::translate("SettingsEnums", "Red");
    case AccentColorChoice::blue:
        return QCoreApplication::translate("SettingsEnums", "Blue");
    }
    return {};
}

QString title(PasteKeys v)
{
    switch (v) {
    case PasteKeys::ctrlV:
        return QCoreApplication::translate("SettingsEnums", "Ctrl+V");
    case PasteKeys::shiftInsert:
        return QCoreApplication::translate("SettingsEnums", "Shift+Insert");
    case PasteKeys::ctrlShiftV:
        return QCoreApplication::translate("SettingsEnums", "Ctrl+Shift+V");
    }
    return {};
}

int pointSize(FontSizeChoice v)
{
    switch (v) {
    case FontSizeChoice::small:
        return 12;
    case FontSizeChoice::medium:
        return 14;
    case FontSizeChoice::large:
        return 16;
    }
    // An out-of-range value gets the medium size, which is also the default preference.
    return 14;
}

// The caller passes the scheme in effect, because nothing is cached here. The neutral choice maps
// to the system grey.
Rgba color(AccentColorChoice v, ColorScheme scheme)
{
    switch (v) {
    case AccentColorChoice::yellow:
        return ThemePalette::systemYellow(scheme);
    case AccentColorChoice::neutral:
        return ThemePalette::systemGray(scheme);
    case AccentColorChoice::red:
        return ThemePalette::systemRed(scheme);
    case AccentColorChoice::blue:
        return ThemePalette::systemBlue(scheme);
    }
    // An out-of-range value uses yellow, the same accent the settings default to.
    return ThemePalette::systemYellow(scheme);
}

// Takes no scheme: text on an accent keeps its colour in both appearances, black on yellow and
// neutral, white on red and blue. A new accent needs an entry here as well as in color().
Rgba foregroundColor(AccentColorChoice v)
{
    constexpr Rgba black{0.0, 0.0, 0.0, 1.0};
    constexpr Rgba white{1.0, 1.0, 1.0, 1.0};
    switch (v) {
    case AccentColorChoice::yellow:
    case AccentColorChoice::neutral:
        return black;
    case AccentColorChoice::red:
    case AccentColorChoice::blue:
        return white;
    }
    return black;
}

ThemeMode themeModeFromStoredRawValue(const QString& stored, bool isDark)
{
    // Current names are tried first, so `isDark` has no influence on them: "auroraBlueLight" stays
    // light on a dark desktop.
    if (const auto theme = fromRawValue<ThemeMode>(stored)) {
        return *theme;
    }
    // A legacy name carries no appearance, so `isDark` picks the variant: "auroraBlue" becomes
    // auroraBlueDark on a dark desktop and auroraBlueLight otherwise.
    if (stored == QLatin1String("auroraBlue")) {
        return isDark ? ThemeMode::auroraBlueDark : ThemeMode::auroraBlueLight;
    }
    if (stored == QLatin1String("auroraEmber")) {
        return isDark ? ThemeMode::auroraEmberDark : ThemeMode::auroraEmberLight;
    }
    if (stored == QLatin1String("auroraGold")) {
        return isDark ? ThemeMode::auroraGoldDark : ThemeMode::auroraGoldLight;
    }
    // Any other text, including an empty string, follows the system instead of failing.
    return ThemeMode::system;
}
