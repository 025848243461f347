// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ActivationPolicy.h"

#include "platform/X11TaskbarHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

ActivationPolicy::ActivationPolicy(QObject* parent)
    : QObject(parent), m_x11(X11TaskbarHints::create())
{
    if (m_x11) {
        qGuiApp->installEventFilter(this);
    }
}

ActivationPolicy::~ActivationPolicy() = default;

bool ActivationPolicy::isApplicationWindow(const QWindow& window)
{
    if (window.parent() != nullptr || window.flags().testFlag(Qt::BypassWindowManagerHint)) {
        return false;
    }
    const Qt::WindowType type = window.type();
    return type == Qt::Window || type == Qt::Dialog;
}

void ActivationPolicy::setPolicy(Policy policy)
{
    if (policy == m_policy) {
        return;
    }
    m_policy = policy;
    if (m_x11) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (const QWindow* window : windows) {
            // A window that was never created gets the state when it is.
            if (window->handle() != nullptr) {
                apply(*window, window->isVisible());
            }
        }
    }
    Q_EMIT policyChanged(policy);
}

void ActivationPolicy::apply(const QWindow& window, bool mapped) const
{
    if (isApplicationWindow(window)) {
        m_x11->setSkipped(window, m_policy == Policy::accessory, mapped);
    }
}

bool ActivationPolicy::eventFilter(QObject* watched, QEvent* event)
{
    // Both events reach a window before it is mapped: the first time it is
    // created, and every time it is shown again. The window manager drops the
    // states of a hidden window, but only once it has handled the hiding; Qt
    // keeps the states it finds when it maps the window again, so the policy
    // of the moment is written either way.
    const bool created = event->type() == QEvent::PlatformSurface &&
                         static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                             QPlatformSurfaceEvent::SurfaceCreated;
    const bool shown = event->type() == QEvent::Show;
    if (watched->isWindowType() && (shown || (created && m_policy == Policy::accessory))) {
        apply(*static_cast<QWindow*>(watched), false);
    }
    return QObject::eventFilter(watched, event);
}
