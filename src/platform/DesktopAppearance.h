// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QPalette;

// Whether the desktop is dark: read from the application palette at start and
// kept current as the desktop's palette changes.
class DesktopAppearance : public QObject
{
    Q_OBJECT

public:
    explicit DesktopAppearance(QObject* parent = nullptr);

    bool isDark() const { return m_isDark; }

    // Dark when the window background is darker than the text drawn on it.
    static bool isDarkPalette(const QPalette& palette);

Q_SIGNALS:
    void isDarkChanged(bool isDark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_isDark = false;
};
