#pragma once

#include "app/errors.h"

#include <QByteArray>

// A picture that no image codec can read.
class ImageFormatError : public VantiroError {
public:
    ImageFormatError() : VantiroError(QStringLiteral("Unsupported image file")) {}
};

// Turns any common picture into an upright JPEG that terminals accept (at most 190 KiB, longest
// side at most 720 pixels). Throws ImageFormatError for bytes that are not a picture.
QByteArray prepareFaceJpeg(const QByteArray& bytes);
