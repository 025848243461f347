// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;

// The outcome banner of the settings screen: white text on a rounded red
// (error) or green (success) plate. It hides itself 3 seconds after the last
// message; a new message replaces the text and colour at once and starts the
// 3 seconds again.
class SettingsBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dismissDelayMs = 3000;

    explicit SettingsBanner(QWidget* parent = nullptr);

    void showMessage(const QString& message, bool isError);

    // Empty while the banner is hidden.
    QString message() const { return m_message; }
    // Kept after the banner goes away, like the colour it last had.
    bool isError() const { return m_isError; }
    // Red or green, deep enough for the white text, at opacity 0.88.
    QColor fillColor() const;
    // The contrast ratio of white text on an opaque plate of this colour.
    static double whiteTextContrast(const QColor& plate);

    // Aurora themes lift the banner with a soft shadow.
    void setShadowed(bool shadowed);
    bool isShadowed() const { return m_shadow != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dismiss();

    QString m_message;
    bool m_isError = false;
    QLabel* m_text = nullptr;
    QTimer m_dismissTimer;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
};
