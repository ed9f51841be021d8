#pragma once

#include "app/errors.h"
#include "app/isapi/http_response.h"

// A photo link answered with something that is not a JPEG photo (an error or login page, often
// with status 200). Kept as a photo it would later be sent back in place of the person's own.
class NotAPhotoError : public DeviceException {
public:
    NotAPhotoError()
        : DeviceException(QStringLiteral("The device answered the photo's link with something "
                                         "that is not a JPEG photo.")) {}
};

// Whether an answer of a photo link holds a JPEG: the body starts with the JPEG start-of-image
// marker, and the content type, when given, does not call it text or a document.
bool isJpegAnswer(const HttpResponse& response);
