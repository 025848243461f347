// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsWindowManager.h"

#include "ui/settings/SettingsWindow.h"

namespace {

// Builds the settings window on the first request and brings the same one forward on later
// requests. The pointer here holds the shared manager, which setShared replaces and shared() fills
// when it is null.
SettingsWindowManager* sharedManager = nullptr;

} // namespace

SettingsWindowManager::SettingsWindowManager(WindowFactory makeWindow, QObject* parent)
    : QObject(parent), m_makeWindow(std::move(makeWindow))
{
    if (!m_makeWindow) {
        m_makeWindow = [] {
            return new SettingsWindow();
        };
    }
}

SettingsWindowManager::~SettingsWindowManager()
{
    delete m_window.data();
}

SettingsWindowManager& SettingsWindowManager::shared()
{
    if (sharedManager == nullptr) {
        // Never destroyed: its window must not outlive the application object
        // in a static destructor.
        sharedManager = new SettingsWindowManager();
    }
    return *sharedManager;
}

void SettingsWindowManager::setShared(SettingsWindowManager* manager)
{
    // The previous manager is not deleted. After nullptr, the next shared() makes a new one.
    sharedManager = manager;
}

void SettingsWindowManager::showSettingsWindow()
{
    // The QPointer also turns null when the window is destroyed elsewhere, so a new one is then
    // built.
    if (m_window == nullptr) {
        m_window = m_makeWindow();
    }
    // Clears only the minimised bit, so a maximised window stays maximised.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
