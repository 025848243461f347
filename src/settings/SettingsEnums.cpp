#include "settings/SettingsEnums.h"

#include "settings/ThemePalette.h"

namespace {

// Finds the case whose raw value equals `raw` among every case of `Enum`.
template <typename Enum, typename Raw> std::optional<Enum> caseWithRawValue(const Raw& raw)
{
    for (const Enum value : allCases<Enum>()) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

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

template <> QList<DuplicateSuppressionWindow> allCases<DuplicateSuppressionWindow>()
{
    return {DuplicateSuppressionWindow::off, DuplicateSuppressionWindow::fifteen,
            DuplicateSuppressionWindow::thirty, DuplicateSuppressionWindow::sixty};
}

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

QString rawValue(CaptureMode v)
{
    switch (v) {
    case CaptureMode::recordEveryCopy:
        return QStringLiteral("recordEveryCopy");
    case CaptureMode::suppressConsecutiveDuplicates:
        return QStringLiteral("suppressConsecutiveDuplicates");
    }
    return {};
}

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

template <> std::optional<RetentionPeriod> fromRawValue<RetentionPeriod>(int raw)
{
    return caseWithRawValue<RetentionPeriod>(raw);
}

template <>
std::optional<DuplicateSuppressionWindow> fromRawValue<DuplicateSuppressionWindow>(int raw)
{
    return caseWithRawValue<DuplicateSuppressionWindow>(raw);
}

template <> std::optional<PreviewLineCount> fromRawValue<PreviewLineCount>(int raw)
{
    return caseWithRawValue<PreviewLineCount>(raw);
}

template <> std::optional<MaximumItemSize> fromRawValue<MaximumItemSize>(int raw)
{
    return caseWithRawValue<MaximumItemSize>(raw);
}

template <> std::optional<CaptureMode> fromRawValue<CaptureMode>(const QString& raw)
{
    return caseWithRawValue<CaptureMode>(raw);
}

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

template <> std::optional<PasteKeys> fromRawValue<PasteKeys>(const QString& raw)
{
    return caseWithRawValue<PasteKeys>(raw);
}

QString title(RetentionPeriod v)
{
    switch (v) {
    case RetentionPeriod::oneWeek:
        return QStringLiteral("1 Week");
    case RetentionPeriod::twoWeeks:
        return QStringLiteral("2 Weeks");
    case RetentionPeriod::oneMonth:
        return QStringLiteral("1 Month");
    case RetentionPeriod::twoMonths:
        return QStringLiteral("2 Months");
    case RetentionPeriod::threeMonths:
        return QStringLiteral("3 Months");
    case RetentionPeriod::sixMonths:
        return QStringLiteral("6 Months");
    case RetentionPeriod::twelveMonths:
        return QStringLiteral("1 Year");
    }
    return {};
}

QString title(CaptureMode v)
{
    switch (v) {
    case CaptureMode::recordEveryCopy:
        return QStringLiteral("Record Every Copy");
    case CaptureMode::suppressConsecutiveDuplicates:
        return QStringLiteral("Suppress Consecutive Duplicates");
    }
    return {};
}

QString title(DuplicateSuppressionWindow v)
{
    switch (v) {
    case DuplicateSuppressionWindow::off:
        return QStringLiteral("Off");
    case DuplicateSuppressionWindow::fifteen:
        return QStringLiteral("15 Seconds");
    case DuplicateSuppressionWindow::thirty:
        return QStringLiteral("30 Seconds");
    case DuplicateSuppressionWindow::sixty:
        return QStringLiteral("1 Minute");
    }
    return {};
}

QString title(PreviewLineCount v)
{
    return QString::number(rawValue(v));
}

QString title(MaximumItemSize v)
{
    if (v == MaximumItemSize::noLimit) {
        return QStringLiteral("No Limit");
    }
    return QStringLiteral("%1 MB").arg(rawValue(v));
}

QString title(ThemeMode v)
{
    switch (v) {
    case ThemeMode::system:
        return QStringLiteral("System");
    case ThemeMode::light:
        return QStringLiteral("Light");
    case ThemeMode::dark:
        return QStringLiteral("Dark");
    case ThemeMode::auroraBlueLight:
        return QStringLiteral("Aurora Blue Light");
    case ThemeMode::auroraBlueDark:
        return QStringLiteral("Aurora Blue Dark");
    case ThemeMode::auroraEmberLight:
        return QStringLiteral("Aurora Ember Light");
    case ThemeMode::auroraEmberDark:
        return QStringLiteral("Aurora Ember Dark");
    case ThemeMode::auroraGoldLight:
        return QStringLiteral("Aurora Gold Light");
    case ThemeMode::auroraGoldDark:
        return QStringLiteral("Aurora Gold Dark");
    }
    return {};
}

QString title(FontSizeChoice v)
{
    switch (v) {
    case FontSizeChoice::small:
        return QStringLiteral("Small");
    case FontSizeChoice::medium:
        return QStringLiteral("Medium");
    case FontSizeChoice::large:
        return QStringLiteral("Large");
    }
    return {};
}

QString title(AccentColorChoice v)
{
    switch (v) {
    case AccentColorChoice::yellow:
        return QStringLiteral("Yellow");
    case AccentColorChoice::neutral:
        return QStringLiteral("Neutral");
    case AccentColorChoice::red:
        return QStringLiteral("Red");
    case AccentColorChoice::blue:
        return QStringLiteral("Blue");
    }
    return {};
}

QString title(PasteKeys v)
{
    switch (v) {
    case PasteKeys::ctrlV:
        return QStringLiteral("Ctrl+V");
    case PasteKeys::shiftInsert:
        return QStringLiteral("Shift+Insert");
    case PasteKeys::ctrlShiftV:
        return QStringLiteral("Ctrl+Shift+V");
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
    return 14;
}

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
    return ThemePalette::systemYellow(scheme);
}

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
    if (const auto theme = fromRawValue<ThemeMode>(stored)) {
        return *theme;
    }
    if (stored == QLatin1String("auroraBlue")) {
        return isDark ? ThemeMode::auroraBlueDark : ThemeMode::auroraBlueLight;
    }
    if (stored == QLatin1String("auroraEmber")) {
        return isDark ? ThemeMode::auroraEmberDark : ThemeMode::auroraEmberLight;
    }
    if (stored == QLatin1String("auroraGold")) {
        return isDark ? ThemeMode::auroraGoldDark : ThemeMode::auroraGoldLight;
    }
    return ThemeMode::system;
}
