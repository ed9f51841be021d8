/*
 * Decodes a PNG from memory one row at a time with libpng and box-averages it down to fit a
 * side×side square, so the full-size picture is never held in memory. readBytes feeds libpng from
 * the QByteArray through the Source cursor. RowSums sums the input pixels that fall into each
 * output column of the current output row, and readPngScaled flushes those sums into the QImage
 * each time the target row changes. Input that is not a PNG, is interlaced, already fits, or fails
 * to decode gives none; libpng errors longjmp back to the setjmp branch.
 */
#include "app/isapi/png_scaled.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct Source {
    const QByteArray* bytes;
    qsizetype at = 0;
};

void readBytes(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // A read past the end calls png_error, which longjmps to the setjmp in readPngScaled, so a
    // truncated file ends as none.
    if (qsizetype(length) > source->bytes->size() - source->at)
        png_error(png, "truncated");
    std::memcpy(out, source->bytes->constData() + source->at, length);
    source->at += qsizetype(length);
}

// The pixels of one output row summed up over the input pixels that fall into them.
class RowSums {
public:
    explicit RowSums(int width) : _sums(size_t(width) * 3), _counts(size_t(width)) {}

    void add(int x, const png_byte* rgba)
    {
        // On white: what a transparent pixel shows on a printed card.
        const unsigned alpha = rgba[3];
        for (int c = 0; c < 3; ++c)
            _sums[size_t(x) * 3 + size_t(c)] += (rgba[c] * alpha + 255u * (255u - alpha)) / 255u;
        ++_counts[size_t(x)];
    }

    // Writes the averages into `line` and starts over.
    void flush(QRgb* line)
    {
        for (size_t x = 0; x < _counts.size(); ++x) {
            // The max with 1 avoids a division by zero for a column that got no samples, which
            // then comes out black.
            const quint64 n = std::max<quint64>(_counts[x], 1);
            line[x] = qRgb(int(_sums[x * 3] / n), int(_sums[x * 3 + 1] / n),
                           int(_sums[x * 3 + 2] / n));
        }
        std::fill(_sums.begin(), _sums.end(), 0);
        std::fill(_counts.begin(), _counts.end(), 0);
    }

private:
    std::vector<quint64> _sums;
    std::vector<quint64> _counts;
};

} // namespace

std::optional<QImage> readPngScaled(const QByteArray& bytes, int side)
{
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8))
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    Source source{&bytes};
    // Everything a longjmp must not skip lives outside the part that libpng can leave.
    QImage image;
    std::vector<png_byte> row;
    std::vector<int> column;
    std::optional<RowSums> sums;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &source, readBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Rows are read once, in order, which interlaced images do not allow; an image that already
    // fits the side returns none.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
        std::max(width, height) <= png_uint_32(side)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    // Every kind of PNG as 8-bit RGBA rows.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);

    // Dimensions are clamped to int, scaled keeping the aspect ratio, and kept at least 1×1.
    // Example: 4000×3000 with side 600 gives 600×450.
    const QSize scaled = QSize(int(std::min<png_uint_32>(width, INT_MAX)),
                               int(std::min<png_uint_32>(height, INT_MAX)))
                             .scaled(side, side, Qt::KeepAspectRatio)
                             .expandedTo(QSize(1, 1));
    image = QImage(scaled, QImage::Format_RGB32);
    if (image.isNull()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    row.resize(png_get_rowbytes(png, info));
    column.resize(width);
    for (png_uint_32 x = 0; x < width; ++x)
        column[x] = int(quint64(x) * quint64(scaled.width()) / width);
    sums.emplace(scaled.width());
    int outRow = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        // Rows use the same mapping. The sums are flushed when the target moves on, and the last
        // output row is flushed after the loop.
        const int target = int(quint64(y) * quint64(scaled.height()) / height);
        if (target != outRow) {
            sums->flush(reinterpret_cast<QRgb*>(image.scanLine(outRow)));
            outRow = target;
        }
        for (png_uint_32 x = 0; x < width; ++x)
            sums->add(column[x], row.data() + size_t(x) * 4);
    }
    sums->flush(reinterpret_cast<QRgb*>(image.scanLine(outRow)));
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}
