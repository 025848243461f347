// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

#include <QObject>
#include <QSettings>
#include <functional>
#include <memory>

class LoginItemService;

// Every user preference: loaded from the settings file at construction, written
// back in full on every change, and published. aboutToChange() fires before any
// property changes; each property then emits its own <name>Changed(value), and
// changed() follows once the new value is stored and persisted.
class AppSettings : public QObject
{
    Q_OBJECT

public:
    using RetentionPeriod = ::RetentionPeriod;
    using CaptureMode = ::CaptureMode;
    using DuplicateSuppressionWindow = ::DuplicateSuppressionWindow;
    using PreviewLineCount = ::PreviewLineCount;
    using MaximumItemSize = ::MaximumItemSize;
    using ThemeMode = ::ThemeMode;
    using FontSizeChoice = ::FontSizeChoice;
    using AccentColorChoice = ::AccentColorChoice;
    using PasteKeys = ::PasteKeys;

    // `defaults` is the key-value store (INI QSettings in production); the
    // login-item service is kept in step with launchAtLogin; `isDarkAppearance`
    // answers whether the desktop is currently dark (for legacy theme names).
    AppSettings(std::unique_ptr<QSettings> defaults, LoginItemService& loginItems,
                std::function<bool()> isDarkAppearance, QObject* parent = nullptr);
    ~AppSettings() override;

    // The instance the program runs with; installed once at start-up.
    static AppSettings& shared();
    static void setShared(AppSettings* settings);

    bool launchAtLogin() const { return m_launchAtLogin; }
    bool startMonitoringImmediately() const { return m_startMonitoringImmediately; }
    bool showDockIcon() const { return m_showDockIcon; }
    RetentionPeriod retentionPeriod() const { return m_retentionPeriod; }
    CaptureMode captureMode() const { return m_captureMode; }
    DuplicateSuppressionWindow duplicateSuppressionWindow() const
    {
        return m_duplicateSuppressionWindow;
    }
    PreviewLineCount previewLineCount() const { return m_previewLineCount; }
    MaximumItemSize maximumItemSize() const { return m_maximumItemSize; }
    ThemeMode themeMode() const { return m_themeMode; }
    FontSizeChoice fontSizeChoice() const { return m_fontSizeChoice; }
    AccentColorChoice accentColorChoice() const { return m_accentColorChoice; }
    bool pasteAfterChoosing() const { return m_pasteAfterChoosing; }
    bool recordImages() const { return m_recordImages; }
    PasteKeys pasteKeys() const { return m_pasteKeys; }

    // Every assignment notifies and persists, even when the value is unchanged.
    void setLaunchAtLogin(bool value);
    void setStartMonitoringImmediately(bool value);
    void setShowDockIcon(bool value);
    void setRetentionPeriod(RetentionPeriod value);
    void setCaptureMode(CaptureMode value);
    void setDuplicateSuppressionWindow(DuplicateSuppressionWindow value);
    void setPreviewLineCount(PreviewLineCount value);
    void setMaximumItemSize(MaximumItemSize value);
    void setThemeMode(ThemeMode value);
    void setFontSizeChoice(FontSizeChoice value);
    void setAccentColorChoice(AccentColorChoice value);
    void setPasteAfterChoosing(bool value);
    void setRecordImages(bool value);
    void setPasteKeys(PasteKeys value);

    bool isDarkAppearance() const;

Q_SIGNALS:
    void aboutToChange();
    void changed();
    void launchAtLoginChanged(bool value);
    void startMonitoringImmediatelyChanged(bool value);
    void showDockIconChanged(bool value);
    void retentionPeriodChanged(RetentionPeriod value);
    void captureModeChanged(CaptureMode value);
    void duplicateSuppressionWindowChanged(DuplicateSuppressionWindow value);
    void previewLineCountChanged(PreviewLineCount value);
    void maximumItemSizeChanged(MaximumItemSize value);
    void themeModeChanged(ThemeMode value);
    void fontSizeChoiceChanged(FontSizeChoice value);
    void accentColorChoiceChanged(AccentColorChoice value);
    void pasteAfterChoosingChanged(bool value);
    void recordImagesChanged(bool value);
    void pasteKeysChanged(PasteKeys value);

private:
    // Announces, stores, publishes and persists one assignment.
    template <typename Value>
    void assign(Value& field, Value value, void (AppSettings::*valueChanged)(Value));
    void persist();
    void syncLaunchAtLogin();

    std::unique_ptr<QSettings> m_defaults;
    LoginItemService& m_loginItems;
    std::function<bool()> m_isDarkAppearance;
    bool m_isLoading = true;

    bool m_launchAtLogin = false;
    bool m_startMonitoringImmediately = true;
    bool m_showDockIcon = true;
    RetentionPeriod m_retentionPeriod = RetentionPeriod::oneMonth;
    CaptureMode m_captureMode = CaptureMode::suppressConsecutiveDuplicates;
    DuplicateSuppressionWindow m_duplicateSuppressionWindow = DuplicateSuppressionWindow::fifteen;
    PreviewLineCount m_previewLineCount = PreviewLineCount::three;
    MaximumItemSize m_maximumItemSize = MaximumItemSize::noLimit;
    ThemeMode m_themeMode = ThemeMode::system;
    FontSizeChoice m_fontSizeChoice = FontSizeChoice::medium;
    AccentColorChoice m_accentColorChoice = AccentColorChoice::yellow;
    bool m_pasteAfterChoosing = false;
    bool m_recordImages = true;
    PasteKeys m_pasteKeys = PasteKeys::ctrlV;
};
