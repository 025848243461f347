// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AppSettings.h"

#include "settings/LoginItemService.h"

#include <QtGlobal>
#include <cstdio>
#include <limits>

namespace {

// Loads the user's preferences from a QSettings store into member fields and writes the whole set
// back whenever a setter runs. Reading is tolerant: a missing, mistyped or unknown value becomes
// that preference's default instead of an error. The setters go through assign(), which announces
// the change, stores it, publishes it and persists it, and then they emit changed(). The
// launch-at-login preference is also pushed to the login-item service, once after loading and
// again on each assignment. The pointer below backs shared(), so setShared() has to run before the
// first shared() call.
AppSettings* s_shared = nullptr;

// Values read back from the INI file are text; values set earlier in this
// process keep their own type. Both must be told apart from a mismatch.
std::optional<bool> asBool(const QVariant& value)
{
    // A missing key yields an invalid QVariant, which lands in the default branch and so ends as
    // the caller's fallback.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString text = value.toString();
        // The match is exact and case-sensitive, so "True" or "1" counts as a mismatch and not as
        // true.
        if (text == QLatin1String("true")) {
            return true;
        }
        if (text == QLatin1String("false")) {
            return false;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> inIntRange(qlonglong number)
{
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// An optional sign and ASCII decimal digits, nothing else; out of range is a mismatch.
std::optional<int> parseInteger(const QString& text)
{
    qsizetype digitsStart = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        digitsStart = 1;
    }
    // Covers both the empty string (0 == 0) and a lone sign (1 == 1), neither of which holds a
    // digit.
    if (digitsStart == text.size()) {
        return std::nullopt;
    }
    // toLongLong() ignores surrounding whitespace, so " 31" would be accepted without this check.
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    // `ok` is false when the digits overflow 64 bits; inIntRange() then rejects what fits 64 bits
    // but not an int, such as 2147483648.
    return ok ? inIntRange(number) : std::nullopt;
}

// Accepts the integer types and text. Other types, such as bool or double, are a mismatch and are
// not converted.
std::optional<int> asInt(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return inIntRange(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Unsigned values are compared while still unsigned. Passed through qlonglong, the largest
        // 64-bit value would turn into -1 and slip through inIntRange().
        const qulonglong number = value.toULongLong();
        if (number > static_cast<qulonglong>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    case QMetaType::QString:
        return parseInteger(value.toString());
    default:
        return std::nullopt;
    }
}

// Only a real string passes. QSettings reads an INI value with unquoted commas as a string list,
// which therefore falls back too.
std::optional<QString> asString(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    return std::nullopt;
}

bool readBool(const QSettings& defaults, const QString& key, bool fallback)
{
    return asBool(defaults.value(key)).value_or(fallback);
}

int readInt(const QSettings& defaults, const QString& key, int fallback)
{
    return asInt(defaults.value(key)).value_or(fallback);
}

QString readString(const QSettings& defaults, const QString& key, const QString& fallback)
{
    return asString(defaults.value(key)).value_or(fallback);
}

// The constructor and persist() share these names. Changing the text of one orphans the value
// already stored under it, and the preference silently returns to its default.
const QString launchAtLoginKey = QStringLiteral("launchAtLogin");
const QString startMonitoringImmediatelyKey = QStringLiteral("startMonitoringImmediately");
const QString showDockIconKey = QStringLiteral("showDockIcon");
const QString retentionPeriodKey = QStringLiteral("retentionPeriod");
const QString captureModeKey = QStringLiteral("captureMode");
const QString duplicateSuppressionWindowKey = QStringLiteral("duplicateSuppressionWindow");
const QString previewLineCountKey = QStringLiteral("previewLineCount");
const QString maximumItemSizeKey = QStringLiteral("maximumItemSizeMegabytes");
const QString themeModeKey = QStringLiteral("themeMode");
const QString fontSizeChoiceKey = QStringLiteral("fontSizeChoice");
const QString accentColorChoiceKey = QStringLiteral("accentColorChoice");
const QString pasteAfterChoosingKey = QStringLiteral("pasteAfterChoosing");
const QString pasteKeysKey = QStringLiteral("pasteKeys");
const QString recordImagesKey = QStringLiteral("recordImages");

// Joins text and newline into one buffer and flushes at once, so the message does not linger in
// the buffer when stdout is a pipe.
void printLine(const QString& line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

// Takes ownership of the store but keeps only a reference to the login-item service, which must
// outlive this object. Fields are assigned directly, so loading emits no signals.
AppSettings::AppSettings(std::unique_ptr<QSettings> defaults, LoginItemService& loginItems,
                         std::function<bool()> darkAppearance, QObject* parent)
    : QObject(parent), m_defaults(std::move(defaults)), m_loginItems(loginItems),
      m_isDarkAppearance(std::move(darkAppearance))
{
    // While this is set, persist() and syncLaunchAtLogin() return without acting.
    m_isLoading = true;
    const QSettings& stored = *m_defaults;

    m_launchAtLogin = readBool(stored, launchAtLoginKey, false);
    m_startMonitoringImmediately = readBool(stored, startMonitoringImmediatelyKey, true);
    m_showDockIcon = readBool(stored, showDockIconKey, true);
    // There are two fallbacks: readInt() covers a missing or unreadable value, value_or() a
    // readable number that is no case. A stored 30 parses, matches nothing and becomes oneMonth.
    m_retentionPeriod = fromRawValue<RetentionPeriod>(readInt(stored, retentionPeriodKey, 31))
                            .value_or(RetentionPeriod::oneMonth);
    m_captureMode =
        fromRawValue<CaptureMode>(
            readString(stored, captureModeKey, QStringLiteral("suppressConsecutiveDuplicates")))
            .value_or(CaptureMode::suppressConsecutiveDuplicates);
    m_duplicateSuppressionWindow =
        fromRawValue<DuplicateSuppressionWindow>(readInt(stored, duplicateSuppressionWindowKey, 15))
            .value_or(DuplicateSuppressionWindow::fifteen);
    m_previewLineCount = fromRawValue<PreviewLineCount>(readInt(stored, previewLineCountKey, 3))
                             .value_or(PreviewLineCount::three);
    m_maximumItemSize = fromRawValue<MaximumItemSize>(readInt(stored, maximumItemSizeKey, 0))
                            .value_or(MaximumItemSize::noLimit);
    // A legacy theme name is resolved only when one is actually stored, so the
    // appearance is not queried on an ordinary start.
    const QString storedTheme = readString(stored, themeModeKey, QStringLiteral("system"));
    const std::optional<ThemeMode> theme = fromRawValue<ThemeMode>(storedTheme);
    // Only text that is no current raw value gets here. The store is not rewritten now, so a
    // legacy name is resolved afresh at each start until some setter persists.
    m_themeMode = theme ? *theme : themeModeFromStoredRawValue(storedTheme, isDarkAppearance());
    m_fontSizeChoice = fromRawValue<FontSizeChoice>(
                           readString(stored, fontSizeChoiceKey, QStringLiteral("medium")))
                           .value_or(FontSizeChoice::medium);
    m_accentColorChoice = fromRawValue<AccentColorChoice>(
                              readString(stored, accentColorChoiceKey, QStringLiteral("yellow")))
                              .value_or(AccentColorChoice::yellow);
    m_pasteAfterChoosing = readBool(stored, pasteAfterChoosingKey, false);
    m_pasteKeys = fromRawValue<PasteKeys>(readString(stored, pasteKeysKey, QStringLiteral("ctrlV")))
                      .value_or(PasteKeys::ctrlV);
    m_recordImages = readBool(stored, recordImagesKey, true);

    // Must be cleared before the call below, which would otherwise return early.
    m_isLoading = false;
    syncLaunchAtLogin();
}

// Clears the shared pointer only if it refers to this instance, so destroying another one leaves
// it alone.
AppSettings::~AppSettings()
{
    if (s_shared == this) {
        s_shared = nullptr;
    }
}

AppSettings& AppSettings::shared()
{
    if (s_shared == nullptr) {
        qFatal("AppSettings::shared() used before setShared()");
    }
    return *s_shared;
}

// Ownership stays with the caller. Passing null makes the next shared() call fatal again.
void AppSettings::setShared(AppSettings* settings)
{
    s_shared = settings;
}

bool AppSettings::isDarkAppearance() const
{
    // Calling an empty std::function would throw, so a missing callback counts as light.
    return m_isDarkAppearance ? m_isDarkAppearance() : false;
}

template <typename Value>
void AppSettings::assign(Value& field, Value value, void (AppSettings::*valueChanged)(Value))
{
    // Slots connected directly still read the old value through the getter here.
    Q_EMIT aboutToChange();
    field = value;
    // The getter already returns the new value, but the store is written only afterwards.
    Q_EMIT(this->*valueChanged)(value);
    persist();
}

// The service is updated between persisting and changed(), so changed() listeners run after the
// registration attempt.
void AppSettings::setLaunchAtLogin(bool value)
{
    assign(m_launchAtLogin, value, &AppSettings::launchAtLoginChanged);
    syncLaunchAtLogin();
    Q_EMIT changed();
}

void AppSettings::setStartMonitoringImmediately(bool value)
{
    assign(m_startMonitoringImmediately, value, &AppSettings::startMonitoringImmediatelyChanged);
    Q_EMIT changed();
}

void AppSettings::setShowDockIcon(bool value)
{
    assign(m_showDockIcon, value, &AppSettings::showDockIconChanged);
    Q_EMIT changed();
}

void AppSettings::setRetentionPeriod(RetentionPeriod value)
{
    assign(m_retentionPeriod, value, &AppSettings::retentionPeriodChanged);
    Q_EMIT changed();
}

void AppSettings::setCaptureMode(CaptureMode value)
{
    assign(m_captureMode, value, &AppSettings::captureModeChanged);
    Q_EMIT changed();
}

void AppSettings::setDuplicateSuppressionWindow(DuplicateSuppressionWindow value)
{
    assign(m_duplicateSuppressionWindow, value, &AppSettings::duplicateSuppressionWindowChanged);
    Q_EMIT changed();
}

void AppSettings::setPreviewLineCount(PreviewLineCount value)
{
    assign(m_previewLineCount, value, &AppSettings::previewLineCountChanged);
    Q_EMIT changed();
}

void AppSettings::setMaximumItemSize(MaximumItemSize value)
{
    assign(m_maximumItemSize, value, &AppSettings::maximumItemSizeChanged);
    Q_EMIT changed();
}

// The first assignment after a legacy name was loaded also replaces that name in the store.
void AppSettings::setThemeMode(ThemeMode value)
{
    assign(m_themeMode, value, &AppSettings::themeModeChanged);
    Q_EMIT changed();
}

void AppSettings::setFontSizeChoice(FontSizeChoice value)
{
    assign(m_fontSizeChoice, value, &AppSettings::fontSizeChoiceChanged);
    Q_EMIT changed();
}

void AppSettings::setAccentColorChoice(AccentColorChoice value)
{
    assign(m_accentColorChoice, value, &AppSettings::accentColorChoiceChanged);
    Q_EMIT changed();
}

void AppSettings::setPasteAfterChoosing(bool value)
{
    assign(m_pasteAfterChoosing, value, &AppSettings::pasteAfterChoosingChanged);
    Q_EMIT changed();
}

void AppSettings::setPasteKeys(PasteKeys value)
{
    assign(m_pasteKeys, value, &AppSettings::pasteKeysChanged);
    Q_EMIT changed();
}

void AppSettings::setRecordImages(bool value)
{
    assign(m_recordImages, value, &AppSettings::recordImagesChanged);
    Q_EMIT changed();
}

// Writes all the preferences, not just the changed one, so defaults become explicit and malformed
// entries are replaced. A new preference needs a line here and one in the constructor.
void AppSettings::persist()
{
    if (m_isLoading) {
        return;
    }
    QSettings& defaults = *m_defaults;
    defaults.setValue(launchAtLoginKey, m_launchAtLogin);
    defaults.setValue(startMonitoringImmediatelyKey, m_startMonitoringImmediately);
    defaults.setValue(showDockIconKey, m_showDockIcon);
    defaults.setValue(retentionPeriodKey, rawValue(m_retentionPeriod));
    defaults.setValue(captureModeKey, rawValue(m_captureMode));
    defaults.setValue(duplicateSuppressionWindowKey, rawValue(m_duplicateSuppressionWindow));
    defaults.setValue(previewLineCountKey, rawValue(m_previewLineCount));
    defaults.setValue(maximumItemSizeKey, rawValue(m_maximumItemSize));
    defaults.setValue(themeModeKey, rawValue(m_themeMode));
    defaults.setValue(fontSizeChoiceKey, rawValue(m_fontSizeChoice));
    defaults.setValue(accentColorChoiceKey, rawValue(m_accentColorChoice));
    defaults.setValue(pasteAfterChoosingKey, m_pasteAfterChoosing);
    defaults.setValue(pasteKeysKey, rawValue(m_pasteKeys));
    defaults.setValue(recordImagesKey, m_recordImages);
    // Writes pending changes out now instead of leaving it to QSettings' own schedule.
    defaults.sync();
}

void AppSettings::syncLaunchAtLogin()
{
    if (m_isLoading) {
        return;
    }
    const QString failure =
        m_launchAtLogin ? m_loginItems.registerLoginItem() : m_loginItems.unregisterLoginItem();
    // A failure is only reported; the preference keeps the value the user chose.
    if (!failure.isEmpty()) {
        printLine(QStringLiteral("Launch at login update failed: ") + failure);
    }
}
