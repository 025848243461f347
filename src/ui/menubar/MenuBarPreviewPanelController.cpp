// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarPreviewPanelController.h"

#include "settings/AppSettings.h"
#include "ui/common/ThemeApplier.h"
#include "ui/menubar/MenuBarFloatingPreviewView.h"
#include "ui/menubar/MenuBarPreviewPanel.h"
#include "ui/menubar/PreviewPanelLayout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

namespace {

// The visible frame of the popover's screen, or of the primary screen, or
// the empty rectangle without any screen.
QRect visibleFrame(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

MenuBarPreviewPanelController::MenuBarPreviewPanelController(AppSettings& settings,
                                                             bool translucentWindows,
                                                             PopoverSurface popover,
                                                             QObject* parent)
    : QObject(parent), m_settings(settings), m_translucentWindows(translucentWindows),
      m_popover(popover)
{
    // One timeout is one close. The panel is hidden but kept, and the pointer flag is cleared with
    // it: left at true, the next entry would look like a repeat to setPointerInPanel and would not
    // stop a pending close.
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        if (m_panel) {
            m_panel->hide();
        }
        m_pointerInPanel = false;
    });
}

// Defined here because the unique_ptr needs the complete panel type to delete it, and the header
// only forward-declares that type.
MenuBarPreviewPanelController::~MenuBarPreviewPanelController() = default;

MenuBarPreviewPanel& MenuBarPreviewPanelController::ensurePanel()
{
    if (!m_panel) {
        m_panel = std::make_unique<MenuBarPreviewPanel>(m_translucentWindows, m_popover);
        // Connected once, at creation, so reusing the panel never doubles the signal.
        connect(m_panel.get(), &MenuBarPreviewPanel::hoverChanged, this,
                &MenuBarPreviewPanelController::setPointerInPanel);
    }
    return *m_panel;
}

void MenuBarPreviewPanelController::showPreview(const ClipboardItem& item,
                                                const QWidget& popoverWindow,
                                                const std::optional<QRect>& rowFrame)
{
    // A close left over from the previous row would otherwise hide the new card: scheduled for 100
    // ms and already 40 ms old, it would fire 60 ms from now.
    m_closeTimer.stop();
    const PreviewPanelLayout::Card card = PreviewPanelLayout::cardFor(item);
    const ThemeMode theme = m_settings.themeMode();

    MenuBarPreviewPanel& panel = ensurePanel();
    // The theme goes first, because fitCard reads the panel's palette to pick the shadow's
    // strength.
    ThemeApplier::apply(&panel, theme);
    panel.card().showItem(item, card, theme, m_settings.accentColorChoice());
    panel.fitCard(card);
    panel.move(PreviewPanelLayout::panelPosition(popoverWindow.frameGeometry(),
                                                 PreviewPanelLayout::panelSize(card.size), rowFrame,
                                                 visibleFrame(popoverWindow)));
    m_shownItemId = item.id;
    if (m_popover == PopoverSurface::toplevel && !panel.isVisible()) {
        // Placed relative to its parent surface, as Wayland places tooltips.
        panel.winId();
        panel.windowHandle()->setTransientParent(popoverWindow.windowHandle());
    }
    panel.show();
    panel.raise();
}

void MenuBarPreviewPanelController::scheduleClose(int delayMs)
{
    m_closeTimer.start(delayMs);
}

void MenuBarPreviewPanelController::hideNow()
{
    m_closeTimer.stop();
    if (m_panel) {
        m_panel->hide();
    }
    m_pointerInPanel = false;
}

void MenuBarPreviewPanelController::setPointerInPanel(bool inside)
{
    // Only changes count, since the panel's own events and trackPointer can report the same
    // crossing. Without this check, each move outside the panel would restart the 100 ms and a
    // moving pointer would keep the card open.
    if (inside == m_pointerInPanel) {
        return;
    }
    m_pointerInPanel = inside;
    if (inside) {
        m_closeTimer.stop();
    } else {
        scheduleClose(closeDelayMs);
    }
}

void MenuBarPreviewPanelController::trackPointer(const QPointF& globalPosition)
{
    if (isPanelVisible()) {
        // The panel is a window of its own, so its geometry is in global coordinates, like the
        // pointer position.
        setPointerInPanel(m_panel->geometry().contains(globalPosition.toPoint()));
    }
}

bool MenuBarPreviewPanelController::deliverWheel(const QWheelEvent& event)
{
    if (!isPanelVisible() || !m_panel->geometry().contains(event.globalPosition().toPoint())) {
        return false;
    }
    // In a scroll area it is the viewport that takes wheel events, so the copy goes there with its
    // local position recomputed and the other values unchanged.
    QWidget* viewport = m_panel->card().textView()->viewport();
    QWheelEvent forwarded(viewport->mapFromGlobal(event.globalPosition()), event.globalPosition(),
                          event.pixelDelta(), event.angleDelta(), event.buttons(),
                          event.modifiers(), event.phase(), event.inverted());
    QCoreApplication::sendEvent(viewport, &forwarded);
    // True means the wheel was over the panel, even if the text had nothing left to scroll.
    return true;
}

bool MenuBarPreviewPanelController::isPanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

std::optional<QUuid> MenuBarPreviewPanelController::shownItemId() const
{
    // m_shownItemId keeps its value after the panel is hidden, so visibility decides whether it
    // counts.
    return isPanelVisible() ? m_shownItemId : std::nullopt;
}
