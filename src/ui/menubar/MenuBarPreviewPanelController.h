// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "ui/menubar/PopoverSurface.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <memory>
#include <optional>

class AppSettings;
class MenuBarPreviewPanel;
class QWheelEvent;
class QWidget;

// Owns the hover preview panel: shows an item's card beside the popover,
// closes it a moment after the pointer leaves (unless it comes onto the card),
// or hides it at once. The panel is built at the first preview and reused.
class MenuBarPreviewPanelController : public QObject
{
    Q_OBJECT

public:
    static constexpr int closeDelayMs = 100;

    // `translucentWindows`: whether the desktop blends see-through windows.
    MenuBarPreviewPanelController(AppSettings& settings, bool translucentWindows,
                                  PopoverSurface popover = PopoverSurface::popup,
                                  QObject* parent = nullptr);
    ~MenuBarPreviewPanelController() override;

    // Drops a pending close; a card already shown stays and shows this item.
    void showPreview(const ClipboardItem& item, const QWidget& popoverWindow,
                     const std::optional<QRect>& rowFrame);
    // Replaces any pending close.
    void scheduleClose(int delayMs);
    // Cancels a pending close and hides the panel now.
    void hideNow();

    // The pointer entered (true) or left (false) the panel.
    void setPointerInPanel(bool inside);
    // A pointer position seen elsewhere (a popup holding the pointer sees
    // every move); reports entering and leaving the shown panel.
    void trackPointer(const QPointF& globalPosition);
    // Scrolls the card when the wheel turns over the shown panel.
    bool deliverWheel(const QWheelEvent& event);

    // Nothing before the first preview.
    MenuBarPreviewPanel* panel() const { return m_panel.get(); }
    bool isPanelVisible() const;
    bool isClosePending() const { return m_closeTimer.isActive(); }
    std::optional<QUuid> shownItemId() const;

private:
    MenuBarPreviewPanel& ensurePanel();

    AppSettings& m_settings;
    bool m_translucentWindows;
    PopoverSurface m_popover;
    std::unique_ptr<MenuBarPreviewPanel> m_panel;
    QTimer m_closeTimer;
    bool m_pointerInPanel = false;
    std::optional<QUuid> m_shownItemId;
};
