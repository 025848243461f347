// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/SvgIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

// Rasterises an SVG resource on demand and hands the result to QIcon or to direct callers. The
// engine's painting and pixmap requests all end in one static function, which looks in Qt's global
// pixmap cache first and draws only on a miss. Tint and fading are applied to the finished drawing
// by composition, so the SVG itself needs no variants.
constexpr double disabledOpacity = 0.35;

double opacityFor(QIcon::Mode mode)
{
    return mode == QIcon::Disabled ? disabledOpacity : 1.0;
}

} // namespace

SvgIconEngine::SvgIconEngine(QString resourcePath, std::optional<QColor> tint, int naturalSize)
    : m_resourcePath(std::move(resourcePath)), m_tint(tint), m_naturalSize(naturalSize)
{
}

QPixmap SvgIconEngine::render(const QString& resourcePath, const std::optional<QColor>& tint,
                              const QSize& pixels, qreal scale, double opacity)
{
    if (pixels.isEmpty()) {
        return {};
    }
    // The key holds everything that changes the pixels. The scale is left out because it is only
    // set on the result: 32 pixels at scale 1 and 16 logical pixels at scale 2 share one entry.
    const QString cacheKey =
        QStringLiteral("wrenfold-icon:%1:%2:%3:%4x%5")
            .arg(resourcePath, tint ? tint->name(QColor::HexArgb) : QStringLiteral("-"))
            .arg(opacity)
            .arg(pixels.width())
            .arg(pixels.height());
    QPixmap result;
    if (!QPixmapCache::find(cacheKey, &result)) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QSvgRenderer renderer(resourcePath);
            // The painter must be gone before the image is moved from, which is why it lives in an
            // inner block.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Our drawings are square: centre the largest square that fits.
            const int side = qMin(pixels.width(), pixels.height());
            renderer.render(&painter, QRectF((pixels.width() - side) / 2.0,
                                             (pixels.height() - side) / 2.0, side, side));
            if (tint) {
                // SourceIn keeps the shape's coverage and replaces its colour, so smooth edges
                // stay smooth.
                painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                painter.fillRect(image.rect(), *tint);
            }
            if (opacity < 1.0) {
                // DestinationIn keeps the colour and multiplies the alpha: an edge pixel at 0.5
                // drawn with opacity 0.35 ends at 0.175.
                painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                painter.fillRect(image.rect(), QColor::fromRgbF(0, 0, 0, float(opacity)));
            }
        }
        result = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(cacheKey, result);
    }
    // Pixmaps are implicitly shared, and this change detaches the returned copy from the cached
    // one.
    result.setDevicePixelRatio(scale);
    return result;
}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                          QIcon::State state)
{
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // A 16 x 16 rectangle at scale 2 asks for 32 x 32 pixels, drawn back into the 16 x 16
    // rectangle.
    painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

// QIcon asks for the size in device pixels already multiplied by the scale.
QPixmap SvgIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    return render(m_resourcePath, m_tint, size, scale, opacityFor(mode));
}

QSize SvgIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    return size;
}

QList<QSize> SvgIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {QSize(m_naturalSize, m_naturalSize)};
}

QIconEngine* SvgIconEngine::clone() const
{
    return new SvgIconEngine(m_resourcePath, m_tint, m_naturalSize);
}

QString SvgIconEngine::key() const
{
    return QStringLiteral("SvgIconEngine");
}
