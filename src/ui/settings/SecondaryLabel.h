// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label in the secondary text colour of whatever appearance it is shown in;
// it follows theme changes through the palette its parent hands down.
class SecondaryLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SecondaryLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateColor();
};
