// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/AboutSection.h"

#include "core/ClipboardStore.h"
#include "ui/settings/SettingsFonts.h"

#include <QLabel>
#include <QLocale>
#include <algorithm>

namespace {

// Builds the rows of the section and keeps the two storage figures current. The constructor fills
// them once, then each change of the store reaches historyChanged(), which re-reads at once if the
// section is visible and otherwise only marks the figures stale. showEvent() clears that debt, so
// many changes while hidden cost a single read.
QLabel* makeValue(const QString& text, const char* objectName, bool emphasised = false)
{
    auto* value = new QLabel(text);
    value->setObjectName(QString::fromLatin1(objectName));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (emphasised) {
        value->setFont(SettingsFonts::font(14, QFont::DemiBold));
    }
    return value;
}

} // namespace

AboutSection::AboutSection(ClipboardStore& store, const AppVersion& version, QWidget* parent)
    : SettingsSection(tr("ABOUT"), tr("App version and storage details"), parent), m_store(store)
{
    addRow(tr("Application"), makeValue(QStringLiteral("Wrenfold Pro"), "applicationValue", true));
    addRow(tr("Version"), makeValue(version.displayText(), "versionValue"));
    m_itemCount = makeValue(QString(), "itemCountValue");
    addRow(tr("Clipboard Entries Stored"), m_itemCount);
    m_storageUsage = makeValue(QString(), "storageUsageValue");
    addRow(tr("Storage Usage"), m_storageUsage);
    addRow(tr("Developer"), makeValue(QString::fromUtf8(developerName), "developerValue", true));

    // Runs after both figure labels exist, since it writes into them.
    refreshFigures();
    connect(&m_store, &ClipboardStore::itemsChanged, this, &AboutSection::historyChanged);
}

void AboutSection::refreshFigures()
{
    m_figuresStale = false;
    // Both reads fall back to 0 when the database cannot answer.
    m_itemCount->setText(QString::number(std::max<qint64>(0, m_store.totalItemCount())));
    // A negative size is shown as 0.
    const qint64 bytes = std::max<qint64>(0, m_store.storageSizeBytes());
    // SI units count in thousands: 1,500,000 bytes reads as 1.5 MB, with the decimal sign of the
    // user's locale.
    m_storageUsage->setText(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
}

void AboutSection::showEvent(QShowEvent* event)
{
    SettingsSection::showEvent(event);
    if (m_figuresStale) {
        refreshFigures();
    }
}

void AboutSection::historyChanged()
{
    // Counting a large history costs a query; a hidden screen counts when shown.
    if (isVisible()) {
        refreshFigures();
    } else {
        // The labels keep their old figures until the next show event.
        m_figuresStale = true;
    }
}
