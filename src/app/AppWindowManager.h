// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class AppSettings;
class ClipboardStore;

// Owns the one main window. The window is built on its first showing, hidden
// rather than destroyed when closed, and reused (with its size, place and view
// state) until the process ends. Main thread only.
class AppWindowManager : public QObject
{
    Q_OBJECT

public:
    // Builds the window's content; called once, on the first showMainWindow().
    using ContentFactory = std::function<QWidget*()>;

    static constexpr QSize initialContentSize{1200, 820};

    explicit AppWindowManager(ContentFactory makeContent, QObject* parent = nullptr);
    ~AppWindowManager() override;

    // The history browser over the given store and settings.
    static ContentFactory historyBrowser(ClipboardStore& store, AppSettings& settings);

    // The instance the program runs with; installed once at start-up.
    static AppWindowManager& shared();
    static void setShared(AppWindowManager* manager);

    // True after showMainWindow(), false after hideMainWindow(); minimising the
    // window does not change it.
    bool isMainWindowVisible() const { return m_isMainWindowVisible; }

    void showMainWindow();
    void hideMainWindow();

    // The main window once it has been built; nullptr before the first showing.
    QWidget* mainWindow() const { return m_window; }

Q_SIGNALS:
    // Before isMainWindowVisible is assigned, then after (on every assignment).
    void aboutToChange();
    void isMainWindowVisibleChanged(bool visible);

private:
    void createWindow();
    void setMainWindowVisible(bool visible);

    ContentFactory m_makeContent;
    QPointer<QWidget> m_window;
    // The window's sheets and dialogs that were open when it was hidden.
    QList<QPointer<QWidget>> m_hiddenWithWindow;
    bool m_isMainWindowVisible = false;
};
