#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Reads a PNG picture scaled down so that its longer side is at most `side`, one row at a time:
// memory stays at the size of the result, however large the picture (Qt's reader holds the whole
// picture, four bytes a pixel, before it scales). Transparent pixels are laid on white.
// None for bytes that are not a PNG, are broken, or that Qt's reader is left to read whole: a
// picture that fits within `side` already, and an interlaced one.
std::optional<QImage> readPngScaled(const QByteArray& bytes, int side);
