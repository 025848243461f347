// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/DetailImageView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

namespace {

// Paints one picture and swaps it when a newer one arrives. showImage() stores the picture,
// pictureRect() works out its place, and paintEvent() draws a scaled copy kept between repaints.
// decodeAndShow() sends bytes to the global thread pool; the result returns through the
// application's event loop to decodeFinished(), where m_request decides whether it still counts.
constexpr int margin = 16;

} // namespace

DetailImageView::DetailImageView(QWidget* parent) : QWidget(parent) {}

void DetailImageView::showImage(const QImage& image, QSize pictureSize)
{
    m_image = image;
    m_pictureSize = pictureSize.isEmpty() ? image.size() : pictureSize;
    // paintEvent() compares sizes only, so without this a new picture of the same size would leave
    // the old one on screen.
    m_scaled = QPixmap();
    update();
}

void DetailImageView::clear()
{
    // A decode still running is dropped when it ends.
    ++m_request;
    m_isDecoding = false;
    showImage({});
}

void DetailImageView::decodeAndShow(const QByteArray& bytes)
{
    const quint64 request = ++m_request;
    m_isDecoding = true;
    QPointer<DetailImageView> self(this);
    QThreadPool::globalInstance()->start([self, request, bytes] {
        const QImage image = QImage::fromData(bytes);
        // The view may be gone by then: the application receives the result
        // and hands it on only to a view still there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, request, image] {
                if (self) {
                    self->decodeFinished(request, image);
                }
            },
            Qt::QueuedConnection);
    });
}

void DetailImageView::decodeFinished(quint64 request, const QImage& image)
{
    // A later decodeAndShow() or clear() has raised m_request, so this result is stale.
    // m_isDecoding stays as that later call set it.
    if (request != m_request) {
        return;
    }
    m_isDecoding = false;
    if (!image.isNull()) {
        showImage(image);
    }
}

QRectF DetailImageView::pictureRect() const
{
    if (m_image.isNull()) {
        return {};
    }
    const QSizeF area = QSizeF(size()) - QSizeF(2 * margin, 2 * margin);
    if (area.isEmpty()) {
        return {};
    }
    // At a pixel ratio of 2, a 3000 x 2000 picture measures 1500 x 1000 here. A 1032 x 1032 view
    // leaves an area of 1000 x 1000, so it shrinks to about 1000 x 667.
    const QSizeF natural = QSizeF(m_pictureSize) / devicePixelRatioF();
    const QSizeF shown = natural.width() <= area.width() && natural.height() <= area.height()
                             ? natural
                             : natural.scaled(area, Qt::KeepAspectRatio);
    return {QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0), shown};
}

void DetailImageView::paintEvent(QPaintEvent*)
{
    const QRectF target = pictureRect();
    if (target.isEmpty()) {
        return;
    }
    const qreal scale = devicePixelRatioF();
    const QSize deviceSize = (target.size() * scale).toSize();
    if (m_scaled.size() != deviceSize) {
        m_scaled = QPixmap::fromImage(
            m_image.size() == deviceSize
                ? m_image
                : m_image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(scale);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), m_scaled);
}
