/*
 * Builds large test pictures by encoding one RGB row at a time with libjpeg and libpng, so only
 * one row of pixels is in memory at once. Both encoders refill the same reusable row through
 * bandRow and write it straight away. The JPEG encoder collects its output in a buffer that
 * libjpeg allocates, which is copied out and freed. The PNG encoder appends each chunk to the
 * returned QByteArray through a write callback.
 */
#include "tests/support/large_pictures.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <vector>

namespace {

// `row` must hold at least width*3 bytes. Red rises across the width, green rises down the height,
// and blue wraps every 256 steps of x+y. For example, with width 1000 and x 500, red is
// 500*255/1000 = 127. The products x*255 and y*255 stay within int only while the sides are below
// about 8.4 million.
void bandRow(std::vector<unsigned char>& row, int width, int height, int y)
{
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = static_cast<unsigned char>(x * 255 / width);
        row[size_t(x) * 3 + 1] = static_cast<unsigned char>(y * 255 / height);
        row[size_t(x) * 3 + 2] = static_cast<unsigned char>((x + y) % 256);
    }
}

} // namespace

QByteArray streamedJpeg(int width, int height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates and grows `buffer` itself and sets `size` once compression finishes;
    // the buffer is released with std::free after the copy below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space and the component count must be
    // set before it is called.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    // next_scanline counts the rows written so far, and each call below writes one row, so the
    // loop runs `height` times.
    while (info.next_scanline < info.image_height) {
        bandRow(row, width, height, int(info.next_scanline));
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied into the QByteArray before the libjpeg buffer is freed.
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return jpeg;
}

QByteArray streamedPng(int width, int height)
{
    QByteArray png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    // The callback finds the QByteArray again through the I/O pointer given here; no flush
    // function is given.
    png_set_write_fn(
        writer, &png,
        [](png_structp p, png_bytep data, size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        nullptr);
    // Fast compression and no row filter keep the encoding of many megapixels quick, and the
    // output is still an ordinary PNG.
    png_set_compression_level(writer, 1);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(writer, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        bandRow(row, width, height, y);
        png_write_row(writer, row.data());
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return png;
}
