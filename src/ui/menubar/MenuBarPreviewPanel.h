// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/menubar/PopoverSurface.h"
#include "ui/menubar/PreviewPanelLayout.h"

#include <QWidget>

class MenuBarFloatingPreviewView;
class QGraphicsDropShadowEffect;

// The floating window that carries the preview card: borderless, unmanaged by
// the window manager (so it is on every workspace, on top, out of the taskbar
// and the window cycling), never taking focus; beside a Wayland popover, a
// tooltip surface that the popover carries. Where windows can be
// translucent the card sits in a clear margin that holds its shadow;
// elsewhere the window is cut to the card's rounded shape.
class MenuBarPreviewPanel : public QWidget
{
    Q_OBJECT

public:
    MenuBarPreviewPanel(bool translucent, PopoverSurface popover);
    ~MenuBarPreviewPanel() override;

    MenuBarFloatingPreviewView& card() const { return *m_card; }
    // Sizes the window for a card of this size and redraws the shadow for the
    // appearance of the window's palette.
    void fitCard(const PreviewPanelLayout::Card& card);

Q_SIGNALS:
    // The pointer entered (true) or left (false) the window, margin included.
    void hoverChanged(bool inside);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_translucent;
    MenuBarFloatingPreviewView* m_card;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
};
