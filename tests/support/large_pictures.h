#pragma once

#include <QByteArray>

// Pictures of many megapixels, encoded row by row so that making them takes none of the memory
// that reading them whole would: soft colour bands, as JPEG (quality 85) or PNG.
QByteArray streamedJpeg(int width, int height);
QByteArray streamedPng(int width, int height);
