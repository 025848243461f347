// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "settings/SettingsEnums.h"
#include "ui/menubar/PreviewPanelLayout.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The hover preview card: the item's whole text (masked for a sensitive
// item), or a picture above its caption, in monospaced type over the themed
// card background, inside a rounded border in the accent colour.
class MenuBarFloatingPreviewView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cornerRadius = 18.0;
    static constexpr int textPadding = PreviewPanelLayout::contentPadding;
    static constexpr int textPixelSize = 13;

    explicit MenuBarFloatingPreviewView(QWidget* parent = nullptr);

    // Shows the item at the card's size, in the appearance of the widget's
    // palette (the panel applies the theme first).
    void showItem(const ClipboardItem& item, const PreviewPanelLayout::Card& card, ThemeMode theme,
                  AccentColorChoice accent);

    QPlainTextEdit* textView() const { return m_text; }
    // Hidden unless a picture is shown.
    QLabel* pictureView() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_picture;
    QPlainTextEdit* m_text;
    ThemeMode m_theme = ThemeMode::system;
    AccentColorChoice m_accent = AccentColorChoice::yellow;
};
