// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture scaled to fit the view, its proportions kept, centred, and never
// drawn larger than one picture pixel to one screen pixel: a screenshot taken
// on a screen scaled by two shows at the size it had there, sharp. The
// picture's bytes are decoded on a worker thread, since a large screenshot
// takes a tenth of a second or more; until then the view shows what it was
// given before, such as the thumbnail.
class DetailImageView : public QWidget
{
    Q_OBJECT

public:
    explicit DetailImageView(QWidget* parent = nullptr);

    // Shows a picture at once; a thumbnail stands in at the size of the
    // picture it was made from, `pictureSize`.
    void showImage(const QImage& image, QSize pictureSize = {});
    // Decodes `bytes` away from this thread and shows the picture when done;
    // bytes that cannot be decoded leave the picture shown before.
    void decodeAndShow(const QByteArray& bytes);
    void clear();

    const QImage& image() const { return m_image; }
    bool isDecoding() const { return m_isDecoding; }
    // Where the picture is drawn, in the view's coordinates.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decodeFinished(quint64 request, const QImage& image);

    QImage m_image;
    QSize m_pictureSize;
    // Scaled for the current size, so that a repaint does not scale again.
    mutable QPixmap m_scaled;
    quint64 m_request = 0;
    bool m_isDecoding = false;
};
