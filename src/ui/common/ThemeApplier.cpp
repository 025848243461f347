// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/ThemeApplier.h"

#include "settings/AppSettings.h"
#include "settings/Subscribe.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/SchemePalette.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace ThemeApplier {

namespace {

// The theme a window was given by apply(); windows it opens inherit it.
constexpr const char* themeProperty = "wrenfoldThemeMode";

std::optional<ThemeMode> ownTheme(const QWidget& window)
{
    const QVariant value = window.property(themeProperty);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return static_cast<ThemeMode>(value.toInt());
}

// The theme of the nearest window up the parent chain that was given one.
std::optional<ThemeMode> inheritedTheme(const QWidget& window)
{
    for (const QWidget* ancestor = window.parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (const auto theme = ownTheme(*ancestor)) {
            return theme;
        }
    }
    return std::nullopt;
}

QPalette paletteFor(ThemeMode theme)
{
    return SchemePalette::palette(effectiveScheme(theme));
}

// Top-level widgets do not inherit their parent's palette, so menus, pop-ups
// and dialogs are given the owner's palette when they are shown; and windows
// and views that follow the desktop are repainted when the desktop palette
// changes.
class ThemeFollower : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            themeShownWindow(watched);
        } else if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
            followDesktop();
        }
        return false;
    }

private:
    static void themeShownWindow(QObject* watched)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow() || ownTheme(*widget)) {
            return;
        }
        if (const auto theme = inheritedTheme(*widget)) {
            widget->setPalette(paletteFor(*theme));
        }
    }

    // Views inside a window follow too (the history window's content, the
    // embedded settings screen): a palette set on a widget stops the
    // application's from reaching it.
    static void followDesktop()
    {
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget* widget : widgets) {
            if (ownTheme(*widget) == ThemeMode::system) {
                apply(widget, ThemeMode::system);
            }
        }
    }
};

void ensureFollower()
{
    static QPointer<ThemeFollower> follower;
    if (follower.isNull() && qApp != nullptr) {
        follower = new ThemeFollower(qApp);
        qApp->installEventFilter(follower);
    }
}

} // namespace

ColorScheme desktopScheme()
{
    return Colors::colorScheme(QGuiApplication::palette());
}

ColorScheme effectiveScheme(ThemeMode theme)
{
    return ThemePalette::preferredColorScheme(theme).value_or(desktopScheme());
}

void apply(QWidget* window, ThemeMode theme)
{
    ensureFollower();
    window->setProperty(themeProperty, static_cast<int>(theme));
    const QPalette palette = paletteFor(theme);
    window->setPalette(palette);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isWindow() && !ownTheme(*child)) {
            child->setPalette(palette);
        }
    }
}

void follow(QWidget* window, AppSettings& settings)
{
    subscribe(&settings, &AppSettings::themeMode, &AppSettings::themeModeChanged, window,
              [window](ThemeMode theme) { apply(window, theme); });
}

} // namespace ThemeApplier
