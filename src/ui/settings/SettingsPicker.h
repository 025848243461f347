#pragma once

#include <QComboBox>

// A settings pop-up that changes only by a deliberate choice: the wheel
// passes over it to the form, which scrolls, so scrolling the settings never
// changes a setting or asks a question unasked.
class SettingsPicker : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
