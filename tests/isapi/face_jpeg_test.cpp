#include "app/isapi/face_jpeg.h"
#include "tests/support/large_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray encode(const QImage& image, const char* format,
                  QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// A photo-like picture: smooth gradients with fine grain, so that JPEG cannot make it tiny.
QImage grainyPicture(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(64u));
            line[x] = qRgb((x * 255 / width + grain) % 256, (y * 255 / height + grain) % 256,
                           (grain * 3) % 256);
        }
    }
    return image;
}

QImage decode(const QByteArray& jpeg)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(jpeg, "JPG"));
    return image;
}

TEST(FaceJpegTest, RejectsWhatIsNotAPicture)
{
    try {
        prepareFaceJpeg(QByteArrayLiteral("%PDF-1.7 this is a document, not a photo"));
        FAIL() << "expected ImageFormatError";
    } catch (const ImageFormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unsupported image file"));
    }
}

TEST(FaceJpegTest, LargePortraitIsScaledToTheSideLimitAndFitsTheTerminal)
{
    const QByteArray portrait = encode(grainyPicture(2400, 3200, 7), "PNG");
    ASSERT_GT(portrait.size(), 5 * 1000 * 1000);
    const QByteArray jpeg = prepareFaceJpeg(portrait);
    EXPECT_LE(jpeg.size(), 190 * 1024);
    const QImage result = decode(jpeg);
    EXPECT_EQ(result.height(), 720);
    EXPECT_EQ(result.width(), 540);
}

TEST(FaceJpegTest, ExifTurnIsAppliedSoThePersonStandsUpright)
{
    // The larger picture is decoded scaled, which must not mix up its sides.
    for (const auto& [stored, upright] : {std::pair(QSize(400, 200), QSize(200, 400)),
                                          std::pair(QSize(3000, 1500), QSize(360, 720))}) {
        SCOPED_TRACE(stored.width());
        QImage sideways(stored, QImage::Format_RGB32);
        sideways.fill(Qt::blue);
        // Red on the stored left half.
        QPainter(&sideways).fillRect(0, 0, stored.width() / 2, stored.height(), Qt::red);
        const QImage result = decode(
            prepareFaceJpeg(encode(sideways, "JPG", QImageIOHandler::TransformationRotate90)));
        ASSERT_EQ(result.size(), upright);
        // A clockwise turn puts the left half on top.
        EXPECT_GT(qRed(result.pixel(upright.width() / 2, upright.height() / 8)), 200);
        EXPECT_GT(qBlue(result.pixel(upright.width() / 2, upright.height() * 7 / 8)), 200);
    }
}

TEST(FaceJpegTest, TransparentPixelsBecomeWhiteNotBlack)
{
    QImage cutout(300, 300, QImage::Format_ARGB32);
    cutout.fill(Qt::transparent);
    const QImage result = decode(prepareFaceJpeg(encode(cutout, "PNG")));
    EXPECT_GT(qGray(result.pixel(150, 150)), 240);
}

// Above about 33 megapixels a picture decoded whole is more than Qt's reader allocates; an
// ordinary phone photo is larger than that.
TEST(FaceJpegTest, PhotoOfManyMegapixelsIsPrepared)
{
    struct Case {
        const char* name;
        QByteArray (*encode)(int, int);
    };
    for (const Case& c : {Case{"jpeg", streamedJpeg}, Case{"png", streamedPng}}) {
        SCOPED_TRACE(c.name);
        const QImage result = decode(prepareFaceJpeg(c.encode(7000, 5000)));
        EXPECT_EQ(result.size(), QSize(720, 514));
        // The bands survive: dark on the left, bright on the right.
        EXPECT_LT(qRed(result.pixel(5, 257)), 40);
        EXPECT_GT(qRed(result.pixel(714, 257)), 215);
    }
}

} // namespace
