#include "ui/settings/SettingsPicker.h"

#include <QWheelEvent>

void SettingsPicker::wheelEvent(QWheelEvent* event)
{
    // Ignored, the event goes on to the parents: the form's scroll area.
    event->ignore();
}
