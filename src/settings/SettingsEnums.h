// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Rgba.h"

#include <QList>
#include <QString>
#include <optional>

// The closed lists of choices of the settings. Case order is picker order.
// Integer-valued enumerations carry their raw value as the enumerator value.

enum class RetentionPeriod
{
    oneWeek = 7,
    twoWeeks = 14,
    oneMonth = 31,
    twoMonths = 62,
    threeMonths = 93,
    sixMonths = 185,
    twelveMonths = 366,
};

enum class CaptureMode
{
    recordEveryCopy,
    suppressConsecutiveDuplicates
};

enum class DuplicateSuppressionWindow
{
    off = 0,
    fifteen = 15,
    thirty = 30,
    sixty = 60
};

enum class PreviewLineCount
{
    one = 1,
    three = 3,
    five = 5,
    ten = 10
};

// The largest copy that is recorded, in megabytes (10^6 bytes of UTF-8).
enum class MaximumItemSize
{
    noLimit = 0,
    one = 1,
    five = 5,
    ten = 10,
    fifty = 50
};

enum class ThemeMode
{
    system,
    light,
    dark,
    auroraBlueLight,
    auroraBlueDark,
    auroraEmberLight,
    auroraEmberDark,
    auroraGoldLight,
    auroraGoldDark,
};

enum class FontSizeChoice
{
    small,
    medium,
    large
};

enum class AccentColorChoice
{
    yellow,
    neutral,
    red,
    blue
};

// The keys sent to paste a chosen item into the window in front.
enum class PasteKeys
{
    ctrlV,
    shiftInsert,
    ctrlShiftV
};

enum class ColorScheme
{
    light,
    dark
};

// Every case in table order.
template <typename Enum> QList<Enum> allCases();
template <> QList<RetentionPeriod> allCases<RetentionPeriod>();
template <> QList<CaptureMode> allCases<CaptureMode>();
template <> QList<DuplicateSuppressionWindow> allCases<DuplicateSuppressionWindow>();
template <> QList<PreviewLineCount> allCases<PreviewLineCount>();
template <> QList<MaximumItemSize> allCases<MaximumItemSize>();
template <> QList<ThemeMode> allCases<ThemeMode>();
template <> QList<FontSizeChoice> allCases<FontSizeChoice>();
template <> QList<AccentColorChoice> allCases<AccentColorChoice>();
template <> QList<PasteKeys> allCases<PasteKeys>();

// Raw values: integers for days, seconds and lines; strings otherwise.
constexpr int rawValue(RetentionPeriod v)
{
    return static_cast<int>(v);
}
constexpr int rawValue(DuplicateSuppressionWindow v)
{
    return static_cast<int>(v);
}
constexpr int rawValue(PreviewLineCount v)
{
    return static_cast<int>(v);
}
constexpr int rawValue(MaximumItemSize v)
{
    return static_cast<int>(v);
}
QString rawValue(CaptureMode v);
QString rawValue(ThemeMode v);
QString rawValue(FontSizeChoice v);
QString rawValue(AccentColorChoice v);
QString rawValue(PasteKeys v);

// Construction from a raw value; nothing for an unknown value.
template <typename Enum> std::optional<Enum> fromRawValue(int raw);
template <typename Enum> std::optional<Enum> fromRawValue(const QString& raw);
template <> std::optional<RetentionPeriod> fromRawValue<RetentionPeriod>(int raw);
template <>
std::optional<DuplicateSuppressionWindow> fromRawValue<DuplicateSuppressionWindow>(int raw);
template <> std::optional<PreviewLineCount> fromRawValue<PreviewLineCount>(int raw);
template <> std::optional<MaximumItemSize> fromRawValue<MaximumItemSize>(int raw);
template <> std::optional<CaptureMode> fromRawValue<CaptureMode>(const QString& raw);
template <> std::optional<ThemeMode> fromRawValue<ThemeMode>(const QString& raw);
template <> std::optional<FontSizeChoice> fromRawValue<FontSizeChoice>(const QString& raw);
template <> std::optional<AccentColorChoice> fromRawValue<AccentColorChoice>(const QString& raw);
template <> std::optional<PasteKeys> fromRawValue<PasteKeys>(const QString& raw);

QString title(RetentionPeriod v);
QString title(CaptureMode v);
QString title(DuplicateSuppressionWindow v);
QString title(PreviewLineCount v);
QString title(MaximumItemSize v);
QString title(ThemeMode v);
QString title(FontSizeChoice v);
QString title(AccentColorChoice v);
QString title(PasteKeys v);

// Point size of the item text in the history rows: 12, 14 or 16.
int pointSize(FontSizeChoice v);

// The accent colour (our fixed tints of the standard yellow, grey, red and blue,
// which differ between the light and the dark appearance) and the colour of
// text drawn on it (pure black or pure white).
Rgba color(AccentColorChoice v, ColorScheme scheme);
Rgba foregroundColor(AccentColorChoice v);

// A stored theme string to a theme: a raw value, or one of the legacy names
// "auroraBlue", "auroraEmber", "auroraGold" resolved by `isDark`; else `system`.
ThemeMode themeModeFromStoredRawValue(const QString& stored, bool isDark);
