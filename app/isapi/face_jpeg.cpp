#include "app/isapi/face_jpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace {

// Terminals refuse larger face pictures.
constexpr qsizetype maxFaceBytes = 190 * 1024;

// Longest side a photo is decoded at: twice the largest side sent, so that the final scaling
// still has pixels to smooth with. A phone photo of 50 to 200 megapixels decoded whole would take
// hundreds of megabytes (and is beyond what the image reader allocates at all); asked for a
// scaled size, the JPEG and PNG readers scale while they read and hold little more than that.
constexpr int decodeSide = 1440;

QImage decodeUpright(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Phone portraits are stored sideways with an EXIF turn; the terminal ignores that tag.
    reader.setAutoTransform(true);
    // The scaled size is of the picture as stored, before the EXIF turn.
    const QSize stored = reader.size();
    if (stored.isValid() && std::max(stored.width(), stored.height()) > decodeSide)
        reader.setScaledSize(stored.scaled(decodeSide, decodeSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw ImageFormatError();
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency; a white ground reads better than the encoder's black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        return flat;
    }
    return image;
}

QByteArray encodeJpeg(const QImage& image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return out;
}

} // namespace

QByteArray prepareFaceJpeg(const QByteArray& bytes)
{
    QImage image = decodeUpright(bytes);
    int quality = 88;
    int side = 720;
    for (;;) {
        if (std::max(image.width(), image.height()) > side)
            image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray jpeg = encodeJpeg(image, quality);
        if (jpeg.size() <= maxFaceBytes || (quality <= 50 && side <= 300))
            return jpeg;
        if (quality > 55)
            quality -= 10;
        else
            side = int(std::lround(side * 0.8));
    }
}
