// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsPicker.h"

#include <QWheelEvent>

SettingsPicker::SettingsPicker(QWidget* parent) : QComboBox(parent)
{
    // A combo box takes the focus from a wheel turn over it by default.
    setFocusPolicy(Qt::StrongFocus);
}

void SettingsPicker::wheelEvent(QWheelEvent* event)
{
    // Ignored, the event goes on to the parents: the form's scroll area.
    event->ignore();
}
