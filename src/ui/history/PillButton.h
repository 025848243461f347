// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QPainter;

// The filled, rounded buttons of the history window: a symbol and a bold
// label, padded 14 by 7, corner radius 10. The rows paint the same shape
// without a widget, so the drawing is shared.
class PillButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int symbolSize = 14;
    static constexpr int symbolSpacing = 6;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 7;
    static constexpr qreal cornerRadius = 10.0;

    explicit PillButton(QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    QString symbol() const { return m_symbol; }
    void setFill(const QColor& fill);
    // No colour given: the palette's text colour.
    void setForeground(const QColor& foreground);

    QSize sizeHint() const override;

    static QFont labelFont();
    // The whole button for a label, at least `minimumHeight` high.
    static QSize sizeFor(const QString& text, int minimumHeight = 0);
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol,
                      const QString& text, const QColor& fill, const QColor& foreground);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_fill;
    QColor m_foreground;
};
