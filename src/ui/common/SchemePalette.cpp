// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/SchemePalette.h"

#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"

namespace SchemePalette {

namespace {

// Builds a Qt palette for the light or the dark scheme in two stages. A scheme first selects a set
// of named colours, with the window and control backgrounds taken from the theme and the rest from
// fixed values. These are then spread over the palette's roles, where one colour may serve
// several, as the text colour does for windows, buttons and tooltips. The disabled state is
// written last, over what the general assignments left there.
struct Roles
{
    QColor window;
    QColor windowText;
    QColor base;
    QColor alternateBase;
    QColor button;
    QColor light;
    QColor midlight;
    QColor mid;
    QColor dark;
    QColor shadow;
    QColor placeholder;
    QColor disabledText;
    QColor disabledBase;
    QColor disabledHighlight;
    QColor tooltipBase;
    QColor linkVisited;
};

// Both lists fill Roles by position, so their order must follow the order of its fields. Every
// field is a QColor, and a swapped pair would compile without complaint.
Roles rolesFor(ColorScheme scheme)
{
    using Colors::toQColor;
    const QColor window = toQColor(ThemePalette::windowBackground(scheme));
    const QColor base = toQColor(ThemePalette::controlBackground(scheme));
    if (scheme == ColorScheme::dark) {
        return {window,
                QColor(0xeb, 0xeb, 0xf0),
                base,
                QColor(0x26, 0x26, 0x28),
                QColor(0x3a, 0x3a, 0x3c),
                QColor(0x58, 0x58, 0x5c),
                QColor(0x46, 0x46, 0x49),
                QColor(0x22, 0x22, 0x24),
                QColor(0x18, 0x18, 0x19),
                QColor(0x00, 0x00, 0x00),
                QColor(0x8d, 0x8d, 0x93),
                QColor(0x6e, 0x6e, 0x73),
                window,
                QColor(0x48, 0x48, 0x4a),
                QColor(0x3a, 0x3a, 0x3c),
                QColor(0xbf, 0x5a, 0xf2)};
    }
    return {window,
            QColor(0x1d, 0x1d, 0x1f),
            base,
            QColor(0xf5, 0xf5, 0xf5),
            QColor(0xfb, 0xfb, 0xfb),
            QColor(0xff, 0xff, 0xff),
            QColor(0xf4, 0xf4, 0xf4),
            QColor(0xb8, 0xb8, 0xb8),
            QColor(0x9f, 0x9f, 0x9f),
            QColor(0x76, 0x76, 0x76),
            QColor(0x8e, 0x8e, 0x93),
            QColor(0xa6, 0xa6, 0xab),
            window,
            QColor(0xc7, 0xc7, 0xcc),
            QColor(0xff, 0xff, 0xff),
            QColor(0xaf, 0x52, 0xde)};
}

} // namespace

QPalette palette(ColorScheme scheme)
{
    const Roles roles = rolesFor(scheme);
    // The accent serves both the selection and unvisited links, so the two change together.
    const QColor highlight = Colors::toQColor(ThemePalette::systemBlue(scheme));

    // This constructor derives the other roles from the one colour, so a role that is not set
    // below still has a matching value.
    QPalette result(roles.window);
    // Without a colour group, setColor() writes the active, inactive and disabled groups alike.
    result.setColor(QPalette::Window, roles.window);
    result.setColor(QPalette::WindowText, roles.windowText);
    result.setColor(QPalette::Base, roles.base);
    result.setColor(QPalette::AlternateBase, roles.alternateBase);
    result.setColor(QPalette::Text, roles.windowText);
    result.setColor(QPalette::Button, roles.button);
    result.setColor(QPalette::ButtonText, roles.windowText);
    result.setColor(QPalette::BrightText, Qt::white);
    result.setColor(QPalette::Light, roles.light);
    result.setColor(QPalette::Midlight, roles.midlight);
    result.setColor(QPalette::Mid, roles.mid);
    result.setColor(QPalette::Dark, roles.dark);
    result.setColor(QPalette::Shadow, roles.shadow);
    result.setColor(QPalette::Highlight, highlight);
    result.setColor(QPalette::HighlightedText, Qt::white);
    result.setColor(QPalette::Link, highlight);
    result.setColor(QPalette::LinkVisited, roles.linkVisited);
    result.setColor(QPalette::PlaceholderText, roles.placeholder);
    result.setColor(QPalette::ToolTipBase, roles.tooltipBase);
    result.setColor(QPalette::ToolTipText, roles.windowText);

    // Has to follow the assignments above: they wrote the disabled group too and would undo these
    // colours if they came later.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
        result.setColor(QPalette::Disabled, role, roles.disabledText);
    }
    // Disabled fields take the window's colour here, so they blend into the surface around them.
    result.setColor(QPalette::Disabled, QPalette::Base, roles.disabledBase);
    result.setColor(QPalette::Disabled, QPalette::Highlight, roles.disabledHighlight);
    return result;
}

} // namespace SchemePalette
