// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsWindow.h"

#include "settings/AppSettings.h"
#include "ui/common/ThemeApplier.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

// Builds the top-level window around one settings view and sizes it to the primary screen. The
// constructor creates the view, makes the window follow the theme of the same settings, then
// passes the wanted sizes through fittedTo, so neither the minimum nor the first size exceeds the
// free area.
SettingsWindow::SettingsWindow(const SettingsViewServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Wrenfold Settings"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new SettingsView(services, false, this);
    layout->addWidget(m_view);
    ThemeApplier::follow(this,
                         services.settings != nullptr ? *services.settings : AppSettings::shared());

    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the limit is Qt's largest widget size, so the wanted sizes pass unchanged.
    const QSize available = screen != nullptr ? screen->availableGeometry().size()
                                              : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(fittedTo(SettingsView::windowMinimumSize, available));
    resize(fittedTo({SettingsView::windowIdealWidth, SettingsView::windowMinimumSize.height()},
                    available));
}

QSize SettingsWindow::fittedTo(QSize wanted, QSize available)
{
    // In a free area of 1366 x 728, 900 x 820 becomes 900 x 728. The inner max keeps the upper
    // bound at 1 or more, as std::clamp is undefined when it lies below the lower one.
    return {std::clamp(wanted.width(), 1, std::max(1, available.width())),
            std::clamp(wanted.height(), 1, std::max(1, available.height()))};
}
