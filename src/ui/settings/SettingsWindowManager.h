// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class SettingsWindow;

// Owns the one settings window of the program: built when it is first asked
// for, hidden rather than destroyed when closed, and raised (never duplicated)
// when asked for again. Main thread only.
class SettingsWindowManager : public QObject
{
    Q_OBJECT

public:
    using WindowFactory = std::function<SettingsWindow*()>;

    // By default the window works on the shared settings and store.
    explicit SettingsWindowManager(WindowFactory makeWindow = {}, QObject* parent = nullptr);
    ~SettingsWindowManager() override;

    // The installed instance; without one, a manager over the shared settings
    // and store, made on first use and kept until the process ends.
    static SettingsWindowManager& shared();
    static void setShared(SettingsWindowManager* manager);

    void showSettingsWindow();

    // nullptr before the first showing.
    SettingsWindow* window() const { return m_window; }

private:
    WindowFactory m_makeWindow;
    QPointer<SettingsWindow> m_window;
};
