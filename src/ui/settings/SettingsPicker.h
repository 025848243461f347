// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// A settings pop-up that changes only by a deliberate choice: the wheel
// passes over it to the form, which scrolls, and leaves the keyboard focus
// where it was, so scrolling the settings never changes a setting or asks a
// question unasked, not even with the next arrow key.
class SettingsPicker : public QComboBox
{
    Q_OBJECT

public:
    explicit SettingsPicker(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
