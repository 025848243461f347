// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppWindowManager.h"

#include "ui/common/Icons.h"
#include "ui/history/ContentView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

// Builds the main window on demand and switches it between shown and hidden. The window reports
// close requests through a callback, so the title bar and the close shortcut both end in
// hideMainWindow(). Showing brings back the dialogs that hiding put away, and both paths finish by
// publishing the visible state. This pointer is the process-wide instance, which setShared() must
// install before shared() is used.
AppWindowManager* sharedManager = nullptr;

// The main window: every close request, from the title bar or the keyboard,
// only hides it so that the same window and its view state come back.
class MainWindow final : public QWidget
{
public:
    explicit MainWindow(std::function<void()> onCloseRequested)
        : m_onCloseRequested(std::move(onCloseRequested))
    {
        auto* closeShortcut = new QShortcut(QKeySequence::Close, this);
        QObject::connect(closeShortcut, &QShortcut::activated, this,
                         [this] { m_onCloseRequested(); });
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // An accepted close event would make Qt hide the window by itself, past the callback that
        // also handles the dialogs and the visible flag.
        event->ignore();
        m_onCloseRequested();
    }

private:
    std::function<void()> m_onCloseRequested;
};

QPoint centredTopLeft(const QSize& size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect available = screen->availableGeometry();
    // A 1200x820 window on a free area of 1920x1040 at (0, 0) lands at (360, 110). On 1024x768 the
    // sum gives (-88, -26), which the clamp below turns into (0, 0).
    const QPoint topLeft(available.x() + (available.width() - size.width()) / 2,
                         available.y() + (available.height() - size.height()) / 2);
    // A screen smaller than the window keeps the title bar reachable.
    return {std::max(topLeft.x(), available.x()), std::max(topLeft.y(), available.y())};
}

} // namespace

AppWindowManager::AppWindowManager(ContentFactory makeContent, QObject* parent)
    : QObject(parent), m_makeContent(std::move(makeContent))
{
}

AppWindowManager::~AppWindowManager()
{
    // The window has no parent, so it is freed here; if it was never built the pointer is null and
    // delete does nothing.
    delete m_window;
    // Another manager may have been installed since, and its registration must stay.
    if (sharedManager == this) {
        sharedManager = nullptr;
    }
}

AppWindowManager::ContentFactory AppWindowManager::historyBrowser(ClipboardStore& store,
                                                                  AppSettings& settings)
{
    // The factory holds references and runs only at the first showing, so store and settings must
    // still be alive then.
    return [&store, &settings]() -> QWidget* {
        return new ContentView(store, settings);
    };
}

AppWindowManager& AppWindowManager::shared()
{
    Q_ASSERT(sharedManager != nullptr);
    return *sharedManager;
}

void AppWindowManager::setShared(AppWindowManager* manager)
{
    sharedManager = manager;
}

void AppWindowManager::showMainWindow()
{
    if (m_window == nullptr) {
        createWindow();
    }
    // Clears the minimised bit alone, so a maximised window comes back maximised.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    // The exchange empties the member first, so the next hiding starts a new list. A dialog
    // deleted in the meantime reads as null through its QPointer and is skipped.
    for (const QPointer<QWidget>& sheet : std::exchange(m_hiddenWithWindow, {})) {
        if (sheet != nullptr) {
            sheet->show();
        }
    }
    m_window->raise();
    m_window->activateWindow();
    setMainWindowVisible(true);
}

void AppWindowManager::hideMainWindow()
{
    if (m_window != nullptr) {
        // A sheet or dialog of the window is a window of its own: it leaves
        // and comes back with the window instead of staying on screen alone.
        const QList<QWidget*> children = m_window->findChildren<QWidget*>();
        for (QWidget* child : children) {
            if (child->isWindow() && child->isVisible()) {
                // A popup such as an open menu is hidden but not remembered, so it does not reopen
                // with the window.
                if (child->windowType() != Qt::Popup) {
                    m_hiddenWithWindow.append(child);
                }
                child->hide();
            }
        }
        m_window->hide();
    }
    setMainWindowVisible(false);
}

void AppWindowManager::createWindow()
{
    auto* window = new MainWindow([this] { hideMainWindow(); });
    window->setWindowTitle(QStringLiteral("Wrenfold"));
    window->setWindowIcon(Icons::appIcon());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the content a child of the window, which then deletes it.
    layout->addWidget(m_makeContent());
    window->resize(initialContentSize);
    window->move(centredTopLeft(initialContentSize));
    m_window = window;
}

void AppWindowManager::setMainWindowVisible(bool visible)
{
    Q_EMIT aboutToChange();
    m_isMainWindowVisible = visible;
    Q_EMIT isMainWindowVisibleChanged(visible);
}
