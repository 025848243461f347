// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SecondaryLabel.h"

#include "ui/common/Colors.h"

#include <QEvent>

SecondaryLabel::SecondaryLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    updateColor();
}

void SecondaryLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateColor();
    }
}

void SecondaryLabel::updateColor()
{
    const QColor wanted = Colors::secondaryLabel(Colors::colorScheme(*this));
    // Setting the colour raises another palette change; it ends here.
    if (palette().color(QPalette::WindowText) == wanted) {
        return;
    }
    // Only this role is our own; the rest keeps following the parent.
    QPalette own;
    own.setColor(QPalette::WindowText, wanted);
    setPalette(own);
}
