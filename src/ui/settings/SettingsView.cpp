// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsView.h"

#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "settings/Subscribe.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/ThemeApplier.h"
#include "ui/settings/AboutSection.h"
#include "ui/settings/AppearanceSection.h"
#include "ui/settings/BackupFile.h"
#include "ui/settings/BackupSection.h"
#include "ui/settings/DataBoardSection.h"
#include "ui/settings/FileDialogBackupChooser.h"
#include "ui/settings/GeneralSection.h"
#include "ui/settings/MessageBoxPrompter.h"
#include "ui/settings/SecondaryLabel.h"
#include "ui/settings/SettingsBanner.h"
#include "ui/settings/SettingsFonts.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Assembles the settings screen: a header and an outcome banner that stay in place above a
// scrolling form of sections. Services left null are replaced by the shared settings and store,
// and by a file chooser and a prompter that the view owns. The data board and backup sections
// report results through bannerRequested, which showBanner() passes to the one banner. Export and
// import requests made on the view are handed to the backup section, so their results take the
// same route.
constexpr int screenPadding = 24;
constexpr int screenSpacing = 16;
constexpr int sectionSpacing = 24;

// shared() is called only when no settings were passed in, so a view given its own leaves the
// shared object alone.
AppSettings& settingsOf(const SettingsViewServices& services)
{
    return services.settings != nullptr ? *services.settings : AppSettings::shared();
}

ClipboardStore& storeOf(const SettingsViewServices& services)
{
    return services.store != nullptr ? *services.store : ClipboardStore::shared();
}

} // namespace

SettingsView::SettingsView(bool isEmbedded, QWidget* parent)
    : SettingsView(SettingsViewServices{}, isEmbedded, parent)
{
}

// Turns the optional pointers into references first, because the base class and the members need
// them in the initialiser list. The services go along as well, for the chooser, the prompter and
// the version.
SettingsView::SettingsView(const SettingsViewServices& services, bool isEmbedded, QWidget* parent)
    : SettingsView(services, settingsOf(services), storeOf(services), isEmbedded, parent)
{
}

SettingsView::SettingsView(const SettingsViewServices& services, AppSettings& settings,
                           ClipboardStore& store, bool isEmbedded, QWidget* parent)
    : ThemedBackgroundWidget(BackgroundSurface::settings, settings, parent),
      m_isEmbedded(isEmbedded), m_settings(settings), m_store(store)
{
    setObjectName(QStringLiteral("settingsView"));
    // Children without a font of their own inherit this one, such as the row labels made by
    // addRow().
    setFont(SettingsFonts::body());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(screenPadding, screenPadding, screenPadding, screenPadding);
    layout->setSpacing(screenSpacing);
    layout->addWidget(makeHeader());
    // Made before the theme subscription below, which uses the banner for the current theme as
    // well as for later ones.
    m_banner = new SettingsBanner(this);
    layout->addWidget(m_banner);
    // The stretch gives the form all spare height; the header and the banner take only what they
    // need.
    layout->addWidget(makeForm(services), 1);

    // The whole screen, and the dialogs it opens, take the theme's appearance.
    ThemeApplier::follow(this, m_settings);
    subscribe(&m_settings, &AppSettings::themeMode, &AppSettings::themeModeChanged, this,
              [this](ThemeMode theme) { m_banner->setShadowed(ThemePalette::isAurora(theme)); });
}

// The owned chooser and prompter are members, so they are destroyed before the base class deletes
// the child widgets. The destructors of the sections must therefore not use either of them.
SettingsView::~SettingsView() = default;

QWidget* SettingsView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);

    auto* title = new QLabel(tr("Settings"), header);
    title->setFont(SettingsFonts::largeTitle());
    layout->addWidget(title);

    auto* subtitle = new SecondaryLabel(
        tr("Control clipboard capture, appearance, launch behavior, and backups."), header);
    subtitle->setFont(SettingsFonts::font(14, QFont::Medium));
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);
    return header;
}

QWidget* SettingsView::makeForm(const SettingsViewServices& services)
{
    // A chooser or prompter passed in still belongs to the caller and must stay alive as long as
    // the sections may use it; only the defaults made here are owned by the view.
    BackupFileChooser* chooser = services.fileChooser;
    if (chooser == nullptr) {
        m_ownChooser = std::make_unique<FileDialogBackupChooser>();
        chooser = m_ownChooser.get();
    }
    ConfirmationPrompter* prompter = services.prompter;
    if (prompter == nullptr) {
        m_ownPrompter = std::make_unique<MessageBoxPrompter>();
        prompter = m_ownPrompter.get();
    }

    // A form whose own background stays transparent, so the themed one shows.
    m_form = new QScrollArea(this);
    m_form->setObjectName(QStringLiteral("settingsForm"));
    m_form->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, so long texts wrap. That matters because there
    // is no horizontal scroll bar to reach anything wider.
    m_form->setWidgetResizable(true);
    m_form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_form->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(m_form);
    auto* sections = new QVBoxLayout(content);
    // Room between the cards and the scroll bar.
    sections->setContentsMargins(0, 0, 10, 0);
    sections->setSpacing(sectionSpacing);

    // Tab follows the order in which widgets are made, so the sections are
    // made top to bottom.
    sections->addWidget(new GeneralSection(m_settings, content));
    auto* dataBoard = new DataBoardSection(m_settings, *prompter, content);
    connect(dataBoard, &DataBoardSection::bannerRequested, this, &SettingsView::showBanner);
    sections->addWidget(dataBoard);
    sections->addWidget(new AppearanceSection(m_settings, content));
    m_backupSection = new BackupSection(m_settings, m_store, *chooser, *prompter, content);
    connect(m_backupSection, &BackupSection::bannerRequested, this, &SettingsView::showBanner);
    // The row is also the timer's context object: if it is deleted before the timer fires, the
    // call is dropped and no dead pointer is used.
    connect(m_backupSection, &BackupSection::progressRowShown, this, [this](QWidget* row) {
        // Once the form has made room for the row, which it does on its
        // next turn of the event loop.
        QTimer::singleShot(0, row, [form = m_form, row] { form->ensureWidgetVisible(row); });
    });
    sections->addWidget(m_backupSection);
    sections->addWidget(new AboutSection(m_store, services.version, content));
    // Takes up spare height below the last section, which would otherwise be spread among the
    // sections.
    sections->addStretch(1);

    m_form->setWidget(content);
    // setWidget() makes the content fill its background; it must stay clear.
    content->setAutoFillBackground(false);
    // The first styling has to be done here, since changeEvent() repeats it only when the palette
    // changes.
    styleScrollBar();
    return m_form;
}

void SettingsView::changeEvent(QEvent* event)
{
    ThemedBackgroundWidget::changeEvent(event);
    // The style sheet holds a fixed colour and does not follow the palette, so it is built anew on
    // each change. m_form is still null for an event that arrives before makeForm() has run.
    if (event->type() == QEvent::PaletteChange && m_form != nullptr) {
        styleScrollBar();
    }
}

// A slim handle on a clear track, so the scroll bar does not cut a grey strip
// through the themed background.
void SettingsView::styleScrollBar()
{
    // HexArgb keeps the alpha in the colour's name; a plain name() would drop it and make the
    // handle opaque. The 10 pixel bar less a 2 pixel margin on each side leaves a handle 6 pixels
    // wide.
    const QColor handle = Colors::secondaryLabel(Colors::colorScheme(*this));
    const QString sheet =
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px;"
                       " min-height: 32px; margin: 0 2px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: transparent; }")
            .arg(Colors::withOpacity(handle, 0.6).name(QColor::HexArgb));
    m_form->verticalScrollBar()->setStyleSheet(sheet);
}

void SettingsView::showBanner(const QString& message, bool isError)
{
    m_banner->showMessage(message, isError);
}

QString SettingsView::bannerMessage() const
{
    return m_banner->message();
}

bool SettingsView::bannerIsError() const
{
    return m_banner->isError();
}

void SettingsView::exportHistory()
{
    m_backupSection->exportHistory();
}

void SettingsView::importHistory()
{
    m_backupSection->importHistory();
}

// Uses the local time at the moment of the call, so a name needed twice should be kept rather than
// asked for again.
QString SettingsView::backupFileName()
{
    return BackupFile::fileName(QDateTime::currentDateTime());
}

QSize SettingsView::sizeHint() const
{
    // Embedded, the view leaves its size to the base class and the host's layout. As a window it
    // asks for its ideal width but only its minimum height, as the form scrolls whatever does not
    // fit.
    if (m_isEmbedded) {
        return ThemedBackgroundWidget::sizeHint();
    }
    return {windowIdealWidth, windowMinimumSize.height()};
}
