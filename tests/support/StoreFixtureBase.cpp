// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreFixtureBase.h"

#include "settings/AppSettings.h"

// Assembles a clipboard store from test doubles and a temporary folder, and takes it down in
// reverse. The constructor prepares paths, settings, clipboard and clock but no store, so seed()
// and store() need openStore() first. Text goes on the clipboard before notifications are enabled,
// so it counts as already there. With installShared, the shared pointers follow the lives of the
// settings and the store.
StoreFixtureBase::StoreFixtureBase(const Options& options)
    : m_paths(ClipboardStorePaths::inDataFolder(m_dataFolder.path())),
      m_settings(withMonitoringOffByDefault(options.storedSettings)),
      m_clock(options.now.value_or(SystemClock::instance().now())),
      m_installShared(options.installShared)
{
    if (options.clipboardText) {
        m_pasteboard.copyTextFromOtherApp(*options.clipboardText);
    }
    if (options.clipboardNotifies) {
        m_pasteboard.enableChangeNotification();
    }
    if (m_installShared) {
        AppSettings::setShared(&m_settings.settings());
    }
}

StoreFixtureBase::~StoreFixtureBase()
{
    closeStore();
    if (m_installShared) {
        AppSettings::setShared(nullptr);
    }
}

QVariantMap StoreFixtureBase::withMonitoringOffByDefault(QVariantMap stored)
{
    // `stored` is the fixture's own copy; a value the test chose, true or false, stays.
    const QString key = QStringLiteral("startMonitoringImmediately");
    if (!stored.contains(key)) {
        stored.insert(key, false);
    }
    return stored;
}

void StoreFixtureBase::openStore(const ClipboardStorageEngineFactory& factory)
{
    m_store = std::make_unique<ClipboardStore>(m_settings.settings(), m_pasteboard, m_clock,
                                               m_paths, factory);
    if (m_installShared) {
        ClipboardStore::setShared(m_store.get());
    }
}

void StoreFixtureBase::closeStore()
{
    // The shared pointer is cleared before the store dies, so it never dangles. A second call does
    // nothing.
    if (m_installShared && m_store) {
        ClipboardStore::setShared(nullptr);
    }
    m_store.reset();
}

ClipboardItem StoreFixtureBase::makeItem(const QString& content, double secondsAgo,
                                         bool isSensitive) const
{
    // With the clock at 1000, 60 seconds ago gives 940.
    ClipboardItem item = ClipboardItem::create(content, m_clock.now() - secondsAgo);
    item.isSensitive = isSensitive;
    return item;
}

void StoreFixtureBase::seed(const QList<ClipboardItem>& items)
{
    m_store->replaceAllItems(items);
}
