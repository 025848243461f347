// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarController.h"

#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "settings/Subscribe.h"
#include "ui/common/Icons.h"
#include "ui/common/ThemeApplier.h"
#include "ui/menubar/MenuBarPopoverView.h"
#include "ui/menubar/MenuBarPreviewPanelController.h"
#include "ui/menubar/PasteCoordinator.h"
#include "ui/menubar/PopoverPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// Runs the tray icon and the popover that it opens. Clicks on the icon go through togglePopover()
// to showPopover() or closePopover(), and the popover reaches the rest of the program through
// callbacks set in setupPopover(). The surface kind, fixed at construction, decides how the
// popover is placed and closed: a popup sits by the tray icon, while a toplevel is centred on the
// screen and closed by an event filter when it loses activation. Settings, store and paste sender
// come in by reference from outside.
MenuBarController* sharedController = nullptr;

const QString statusSymbol = QStringLiteral("star.hexagon.fill");
constexpr int trayIconSizes[] = {16, 22, 24, 32, 48, 64};
constexpr double haloOpacity = 0.5;

QPixmap trayPixmap(int size, const QColor& glyph, const QColor& halo)
{
    // Leaves a pixel free on every side for the halo: a 16 pixel icon holds a 14 pixel glyph.
    const int glyphSize = size - 2;
    const QPixmap haloPixmap = Icons::pixmap(statusSymbol, halo, glyphSize);
    const QPixmap glyphPixmap = Icons::pixmap(statusSymbol, glyph, glyphSize);
    QPixmap canvas(size, size);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The glyph goes to (1, 1), so these offsets are one pixel left, right, up and down of it. It
    // is drawn last, to cover all of the halo but its rim.
    for (const QPoint offset : {QPoint(0, 1), QPoint(2, 1), QPoint(1, 0), QPoint(1, 2)}) {
        painter.drawPixmap(offset, haloPixmap);
    }
    painter.drawPixmap(QPoint(1, 1), glyphPixmap);
    return canvas;
}

} // namespace

MenuBarController::MenuBarController(AppSettings& settings, ClipboardStore& store, Actions actions,
                                     PasteSender& pasteSender, bool translucentWindows,
                                     PopoverSurface surface, QObject* parent)
    : QObject(parent), m_settings(settings), m_store(store), m_actions(std::move(actions)),
      m_surface(surface), m_paste(std::make_unique<PasteCoordinator>(pasteSender)),
      m_statusItem(new QSystemTrayIcon(this))
{
    // The popover has to exist before events and clicks can arrive, since their handlers use it
    // without a null check.
    setupPopover(translucentWindows);
    // Runs before show(), so that the tray item already has its icon when it appears.
    observeSettings();
    updateStatusItemToolTip();
    connect(&m_store, &ClipboardStore::savingProblemChanged, this,
            &MenuBarController::updateStatusItemToolTip);
    connect(m_statusItem, &QSystemTrayIcon::activated, this, &MenuBarController::statusItemClicked);
    m_statusItem->show();
    // Palette changes of the whole application are delivered to the application object, hence the
    // filter there.
    qApp->installEventFilter(this);
}

MenuBarController::~MenuBarController()
{
    // Leaves the pointer alone if another controller has been installed in the meantime.
    if (sharedController == this) {
        sharedController = nullptr;
    }
}

MenuBarController& MenuBarController::shared()
{
    Q_ASSERT(sharedController != nullptr);
    return *sharedController;
}

void MenuBarController::setShared(MenuBarController* controller)
{
    sharedController = controller;
}

void MenuBarController::updateStatusItemToolTip()
{
    const QString title = tr("Clipboard History");
    const std::optional<QString>& problem = m_store.savingProblem();
    // Both values go in with one arg() call, so a "%1" inside the problem text is not taken for a
    // placeholder.
    m_statusItem->setToolTip(problem ? tr("%1 (not saving: %2)").arg(title, *problem) : title);
}

void MenuBarController::setupPopover(bool translucentWindows)
{
    // Created first, because the popover view is handed a reference to it below.
    m_previewPanel =
        std::make_unique<MenuBarPreviewPanelController>(m_settings, translucentWindows, m_surface);
    MenuBarPopoverView::Callbacks callbacks{
        .onToggleMainWindow = [this] { m_actions.toggleMainWindow(); },
        .onClosePopover = [this] { closePopover(); },
        .onOpenSettings = [this] { m_actions.openSettings(); },
        .onPasteIntoPreviousWindow =
            [this] { m_paste->pasteIntoRememberedWindow(m_settings.pasteKeys()); },
    };
    m_popover = std::make_unique<MenuBarPopoverView>(m_settings, m_store, *m_previewPanel,
                                                     std::move(callbacks));
    // Qt closes a Qt::Popup window by itself on a click outside it; a plain window needs the
    // filter installed below.
    const Qt::WindowType type = m_surface == PopoverSurface::popup ? Qt::Popup : Qt::Window;
    m_popover->setWindowFlags(type | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    if (m_surface == PopoverSurface::toplevel) {
        m_popover->installEventFilter(this);
    }
}

bool MenuBarController::isPopoverShown() const
{
    return m_popover->isVisible();
}

void MenuBarController::showPopover()
{
    // A request to show an open popover closes it, so this method acts as a toggle too.
    if (isPopoverShown()) {
        closePopover();
        return;
    }
    m_paste->cancel();
    // Must come before show(): once the popover is active, the window to paste into is no longer
    // the active one.
    m_paste->rememberActiveWindow();
    m_popover->move(popoverPosition());
    m_popover->show();
    m_popover->raise();
    // On Wayland a compositor that prevents focus stealing honours this only
    // with the activation token that the launching command handed over.
    m_popover->activateWindow();
}

void MenuBarController::togglePopover()
{
    if (isPopoverShown()) {
        closePopover();
    } else {
        showPopover();
    }
}

void MenuBarController::closePopover()
{
    // Done even if the popover is already hidden, so that no preview is left behind on its own.
    hidePreview();
    if (isPopoverShown()) {
        m_popover->close();
    }
}

void MenuBarController::hidePreview()
{
    m_previewPanel->hideNow();
}

void MenuBarController::setMainWindowVisible(bool visible)
{
    m_popover->setMainWindowVisible(visible);
}

QIcon MenuBarController::statusItemIcon(ColorScheme desktop)
{
    const bool dark = desktop == ColorScheme::dark;
    // The glyph contrasts with the desktop scheme, and the half-transparent halo has the opposite
    // tone, so the icon stays visible on a panel that does not match the scheme.
    const QColor glyph = dark ? QColor(Qt::white) : QColor(0x1d, 0x1d, 0x1f);
    QColor halo = dark ? QColor(Qt::black) : QColor(Qt::white);
    halo.setAlphaF(static_cast<float>(haloOpacity));
    QIcon icon;
    // Several sizes let the tray pick a close match instead of scaling a single pixmap.
    for (const int size : trayIconSizes) {
        icon.addPixmap(trayPixmap(size, glyph, halo));
    }
    return icon;
}

bool MenuBarController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        updateStatusItemAppearance();
    }
    // Where no popup grab closes it, a click elsewhere takes the focus.
    if (watched == m_popover.get() && event->type() == QEvent::WindowDeactivate) {
        // Waits for the event loop and then asks again, so a popover that has regained activation
        // by then stays open. As the timer's context, this object cancels the call if it is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (!m_popover->isActiveWindow()) {
                closePopover();
            }
        });
    }
    // Only observes: every event goes on to its receiver.
    return false;
}

void MenuBarController::statusItemClicked(QSystemTrayIcon::ActivationReason reason)
{
    // Only the primary button; no other button opens anything.
    if (reason == QSystemTrayIcon::Trigger) {
        togglePopover();
    }
}

void MenuBarController::updateStatusItemAppearance()
{
    // Follows the scheme of the desktop, not that of the application, because the icon sits on the
    // desktop's panel.
    m_statusItem->setIcon(statusItemIcon(ThemeApplier::desktopScheme()));
}

void MenuBarController::observeSettings()
{
    // Sets the icon now and again with every accent value, although the icon
    // keeps the panel's colours rather than taking the accent.
    subscribe(&m_settings, &AppSettings::accentColorChoice, &AppSettings::accentColorChoiceChanged,
              this, [this](AccentColorChoice) { updateStatusItemAppearance(); });
}

QPoint MenuBarController::popoverPosition() const
{
    if (m_surface == PopoverSurface::toplevel) {
        // Where the compositor puts a new floating window: the middle of the
        // output. Known to the program only so that the preview card, placed
        // relative to the popover, goes beside it.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect output = screen != nullptr ? screen->geometry() : QRect();
        // On a 1920 by 1080 output the centre is (959, 539), so a 400 by 600 popover gets its top
        // left corner at (759, 239).
        return output.center() - QPoint(m_popover->width() / 2, m_popover->height() / 2);
    }
    QRect anchor = m_statusItem->geometry();
    // Not every platform reports where the tray icon is; the popover then opens at the pointer,
    // with a one pixel anchor.
    if (!anchor.isValid()) {
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    }
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    // screenAt() gives null for a point that lies on no screen.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // The available geometry leaves out panels and docks. With no screen at all, an area of the
    // popover's own size at the anchor stands in for it.
    const QRect available = screen != nullptr ? screen->availableGeometry()
                                              : QRect(anchor.topLeft(), m_popover->size());
    return PopoverPlacement::position(anchor, m_popover->size(), available);
}
