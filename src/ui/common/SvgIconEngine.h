// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>
#include <optional>

// Renders an SVG at whatever size and scale is asked for, either as drawn or,
// for our black symbols, filled with one tint. Disabled icons are drawn faded.
// Rendered pixmaps are cached.
class SvgIconEngine : public QIconEngine
{
public:
    SvgIconEngine(QString resourcePath, std::optional<QColor> tint, int naturalSize);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

    // `pixels` is the size in device pixels; the pixmap has `scale` as its
    // device pixel ratio.
    static QPixmap render(const QString& resourcePath, const std::optional<QColor>& tint,
                          const QSize& pixels, qreal scale, double opacity = 1.0);

private:
    QString m_resourcePath;
    std::optional<QColor> m_tint;
    int m_naturalSize;
};
