// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopAppearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

// Judges the application palette once at construction and again at each palette change, announcing
// only a change of the answer. The application object must exist first, as its palette is read and
// the filter installed on it.
DesktopAppearance::DesktopAppearance(QObject* parent)
    : QObject(parent), m_isDark(isDarkPalette(QGuiApplication::palette()))
{
    qGuiApp->installEventFilter(this);
}

bool DesktopAppearance::isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = isDarkPalette(QGuiApplication::palette());
        if (dark != m_isDark) {
            // Stored before the signal, so a slot that calls isDark() gets the new value.
            m_isDark = dark;
            Q_EMIT isDarkChanged(dark);
        }
    }
    return QObject::eventFilter(watched, event);
}
