// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

#include <QColor>
#include <QPushButton>

class AppSettings;
class QGraphicsDropShadowEffect;

// The action button of the backup rows. With a plain theme it is the standard
// bordered button (a destructive one with red text); with an aurora theme it
// is filled with its tint and casts a soft shadow of that tint. The tint is
// the accent colour unless one is given.
class ThemedActionButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Role
    {
        none,
        destructive
    };
    // The tint in a given appearance; nullptr means the accent colour.
    using Tint = QColor (*)(ColorScheme);

    ThemedActionButton(const QString& title, AppSettings& settings, Role role = Role::none,
                       Tint tint = nullptr, QWidget* parent = nullptr);

    static QColor red(ColorScheme scheme);

    // The effective tint in the button's current appearance.
    QColor tintColor() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor titleColorOnTint() const;
    bool isProminent() const;
    void restyle();

    AppSettings& m_settings;
    Role m_role;
    Tint m_tint;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
};
