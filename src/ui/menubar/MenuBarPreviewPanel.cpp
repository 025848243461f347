// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/MenuBarPreviewPanel.h"

#include "ui/common/Colors.h"
#include "ui/menubar/MenuBarFloatingPreviewView.h"

#include <QGraphicsDropShadowEffect>
#include <QPainterPath>
#include <QRegion>

namespace {

// Builds the preview's window and fits it to each card. The constructor decides once, from
// m_translucent, whether m_shadow exists, and fitCard branches on that pointer: it either
// recolours the shadow or cuts the window with a mask. fitCard must run again for each card, after
// the palette is set, since it takes the size and the light or dark scheme at the moment of the
// call. Pointer crossings are only passed on through hoverChanged.
constexpr double shadowBlurRadius = 18.0;
constexpr QPointF shadowOffset{0.0, 8.0};

QRegion roundedRegion(const QRect& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    // The curve is rounded to whole pixels, because a window mask has no partly covered ones; the
    // corners are therefore stepped, not smoothed.
    return QRegion(path.toFillPolygon().toPolygon());
}

Qt::WindowFlags panelWindowFlags(PopoverSurface popover)
{
    const Qt::WindowFlags always =
        Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    switch (popover) {
    case PopoverSurface::popup:
        return always | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint;
    case PopoverSurface::toplevel:
        // A top-level window of its own would take the focus from the popover,
        // which then closes; a tooltip surface takes none.
        return always | Qt::ToolTip;
    }
    return always;
}

} // namespace

MenuBarPreviewPanel::MenuBarPreviewPanel(bool translucent, PopoverSurface popover)
    : QWidget(nullptr, panelWindowFlags(popover)), m_translucent(translucent),
      m_card(new MenuBarFloatingPreviewView(this))
{
    // Showing the panel must not activate it, or the search field would lose the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(tr("Clipboard Preview"));
    m_card->move(PreviewPanelLayout::shadowPadding, PreviewPanelLayout::shadowPadding);
    if (m_translucent) {
        m_shadow = new QGraphicsDropShadowEffect(this);
        // Qt's blur radius is the length of the whole fade; twice the design's
        // radius gives a softness like the design's.
        m_shadow->setBlurRadius(2 * shadowBlurRadius);
        m_shadow->setOffset(shadowOffset);
        m_card->setGraphicsEffect(m_shadow);
    }
}

MenuBarPreviewPanel::~MenuBarPreviewPanel() = default;

void MenuBarPreviewPanel::fitCard(const PreviewPanelLayout::Card& card)
{
    setFixedSize(PreviewPanelLayout::panelSize(card.size));
    if (m_shadow != nullptr) {
        const bool dark = Colors::colorScheme(palette()) == ColorScheme::dark;
        m_shadow->setColor(Colors::withOpacity(Qt::black, dark ? 0.34 : 0.16));
    } else {
        // The mask starts at the card's position, not at 0,0, so the padding around the card,
        // which has no shadow to hold here, is cut away too.
        setMask(roundedRegion(QRect(m_card->pos(), card.size),
                              MenuBarFloatingPreviewView::cornerRadius));
    }
}

void MenuBarPreviewPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Q_EMIT hoverChanged(true);
}

void MenuBarPreviewPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Q_EMIT hoverChanged(false);
}
