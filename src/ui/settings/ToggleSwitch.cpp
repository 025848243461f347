// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ToggleSwitch.h"

#include "ui/common/Colors.h"

#include <QPainter>

namespace {

// Paints a checkable button as a track with a knob and leaves the toggling to QAbstractButton.
// paintEvent reads the checked, enabled, pressed and focus states afresh and draws from back to
// front: track, focus ring, knob shadow, knob. The constants here fix the geometry, so the drawing
// does not scale with the widget.
constexpr QSize trackSize{38, 22};
constexpr int knobInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    // Room for the focus ring around the track.
    return trackSize + QSize(4, 4);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const bool dark = Colors::colorScheme(*this) == ColorScheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Centred in whatever size the widget has: at 42 x 26 the track starts at (2, 2).
    const QRectF track(
        QPointF((width() - trackSize.width()) / 2.0, (height() - trackSize.height()) / 2.0),
        QSizeF(trackSize));
    const double radius = track.height() / 2.0;

    QColor trackColor = isChecked() ? palette().color(QPalette::Highlight)
                                    : (dark ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 36));
    if (!isEnabled()) {
        trackColor = Colors::withOpacity(trackColor, 0.5);
    } else if (isDown()) {
        trackColor = trackColor.darker(112);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);

    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlpha(110);
        painter.setPen(QPen(ring, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }

    const double knobDiameter = track.height() - 2 * knobInset;
    // The knob is 22 - 2 * 2 = 18 wide. With the track from x = 2 to 40, it sits at 4 when off and
    // at 40 - 2 - 18 = 20 when on. QRectF::right() is the true edge, without QRect's offset of
    // one.
    const double knobX =
        isChecked() ? track.right() - knobInset - knobDiameter : track.left() + knobInset;
    const QRectF knob(knobX, track.top() + knobInset, knobDiameter, knobDiameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The shadow goes first and 0.75 lower, so the knob covers all but its lower rim.
    painter.drawEllipse(knob.translated(0, 0.75));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(235, 235, 235));
    painter.drawEllipse(knob);
}
