// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/DataBoardSection.h"

#include "settings/AppSettings.h"
#include "ui/settings/ConfirmationPrompter.h"
#include "ui/settings/SettingsBinding.h"
#include "ui/settings/ToggleSwitch.h"

#include <QComboBox>
#include <QLabel>

using namespace SettingsBinding;

// Builds the rows for retention, capture, preview and size limits and keeps them in step with
// AppSettings. Most controls are bound directly, so a choice is stored at once. The retention
// picker is wired by hand instead: its selection goes through retentionPicked(), which asks first,
// and showRetentionSetting() returns it to the stored value. showCaptureModeRows() decides which
// rows about duplicates are visible, at construction and after each change of the capture mode.
DataBoardSection::DataBoardSection(AppSettings& settings, ConfirmationPrompter& prompter,
                                   QWidget* parent)
    : SettingsSection(tr("DATA BOARD"), tr("Capture behavior, retention, and preview settings"),
                      parent),
      m_settings(settings), m_prompter(prompter)
{
    // Bound to the picker's own selection, not to the setting: a new period
    // takes effect only once the user confirms it.
    m_retentionPicker = makePicker<RetentionPeriod>();
    m_retentionPicker->setObjectName(QStringLiteral("retentionPeriodPicker"));
    addRow(tr("Retention Period"), m_retentionPicker);
    addHelpText(tr("Reducing the retention will immediately wipe off your previous "
                   "clips. Increasing it only affects future saves."));
    // Runs before currentIndexChanged is connected below, so filling in the stored period cannot
    // be taken for a choice by the user.
    showRetentionSetting();
    // Another screen may change the period; show it here too.
    connect(&m_settings, &AppSettings::retentionPeriodChanged, this,
            &DataBoardSection::showRetentionSetting);
    connect(m_retentionPicker, &QComboBox::currentIndexChanged, this,
            &DataBoardSection::retentionPicked);

    auto* captureMode = makePicker<CaptureMode>();
    captureMode->setObjectName(QStringLiteral("captureModePicker"));
    addRow(tr("Capture Mode"), captureMode);

    auto* suppressionWindow = makePicker<DuplicateSuppressionWindow>();
    suppressionWindow->setObjectName(QStringLiteral("duplicateSuppressionWindowPicker"));
    // This row and the two help texts below are kept as members because showCaptureModeRows()
    // shows and hides them.
    m_suppressionRow = addRow(tr("Suppression Window"), suppressionWindow);
    m_suppressionRow->setObjectName(QStringLiteral("suppressionWindowRow"));
    m_suppressionHelp = addHelpText(tr("Repeated identical copies within the selected "
                                       "time window are ignored. Default: 15 seconds."));
    m_suppressionHelp->setObjectName(QStringLiteral("suppressionWindowHelp"));
    m_everyCopyHelp =
        addHelpText(tr("Deduplication is turned off and every clipboard change is recorded."));
    m_everyCopyHelp->setObjectName(QStringLiteral("recordEveryCopyHelp"));

    auto* previewLines = makePicker<PreviewLineCount>();
    previewLines->setObjectName(QStringLiteral("previewLineCountPicker"));
    addRow(tr("Preview Lines"), previewLines);

    auto* largestItem = makePicker<MaximumItemSize>();
    largestItem->setObjectName(QStringLiteral("maximumItemSizePicker"));
    addRow(tr("Largest Item"), largestItem);
    addHelpText(tr("Copies larger than this are not recorded."));

    auto* recordImages = new ToggleSwitch;
    recordImages->setObjectName(QStringLiteral("recordImagesToggle"));
    addRow(tr("Record Images"), recordImages);
    addHelpText(tr("Pictures such as screenshots are recorded when a copy holds no text."));

    bindPicker(captureMode, settings, &AppSettings::captureMode, &AppSettings::setCaptureMode,
               &AppSettings::captureModeChanged);
    bindPicker(suppressionWindow, settings, &AppSettings::duplicateSuppressionWindow,
               &AppSettings::setDuplicateSuppressionWindow,
               &AppSettings::duplicateSuppressionWindowChanged);
    bindPicker(previewLines, settings, &AppSettings::previewLineCount,
               &AppSettings::setPreviewLineCount, &AppSettings::previewLineCountChanged);
    bindPicker(largestItem, settings, &AppSettings::maximumItemSize,
               &AppSettings::setMaximumItemSize, &AppSettings::maximumItemSizeChanged);
    bindToggle(recordImages, settings, &AppSettings::recordImages, &AppSettings::setRecordImages,
               &AppSettings::recordImagesChanged);

    // The signal reports only later changes, so the rows are matched to the current mode once by
    // hand.
    showCaptureModeRows();
    connect(&m_settings, &AppSettings::captureModeChanged, this,
            &DataBoardSection::showCaptureModeRows);
}

void DataBoardSection::showEvent(QShowEvent* event)
{
    SettingsSection::showEvent(event);
    // Puts the picker back on the stored period whenever the section is shown, so a selection that
    // was never stored does not linger.
    showRetentionSetting();
}

void DataBoardSection::showRetentionSetting()
{
    showCase(m_retentionPicker, m_settings.retentionPeriod());
}

// Treats the selection as a proposal. The stored period stays as it is while the question is open,
// which is what allows a refusal to be undone from the setting alone.
void DataBoardSection::retentionPicked()
{
    const RetentionPeriod chosen = selectedCase<RetentionPeriod>(m_retentionPicker);
    // Besides a user picking the current period again, this catches selection changes made by
    // showRetentionSetting(): the picker then already matches the setting, and without this test
    // putting it back could raise the question a second time.
    if (chosen == m_settings.retentionPeriod()) {
        return;
    }
    // The same question is asked whether the new period is shorter or longer; only an unchanged
    // one skips it.
    const Confirmation question{
        tr("Change Retention Period?"),
        tr("Changing retention period will immediately wipe off your previous clips."),
        tr("Change"), true};
    if (!m_prompter.confirm(window(), question)) {
        // The setting has not changed, so no retentionPeriodChanged signal will move the picker
        // back; it has to be done here.
        showRetentionSetting();
        return;
    }
    // The store purges on this change; the screen itself deletes nothing.
    m_settings.setRetentionPeriod(chosen);
    Q_EMIT bannerRequested(tr("Retention period updated."), false);
}

void DataBoardSection::showCaptureModeRows()
{
    // Exactly one of the two help texts is left unhidden. Any mode other than
    // suppressConsecutiveDuplicates counts as recording every copy, so a mode added to the enum
    // would show that text until it is handled here.
    const bool suppressing = m_settings.captureMode() == CaptureMode::suppressConsecutiveDuplicates;
    m_suppressionRow->setVisible(suppressing);
    m_suppressionHelp->setVisible(suppressing);
    m_everyCopyHelp->setVisible(!suppressing);
}
