// Photo preparation: any picture an operator picks, or any bytes posing as one.
#include "app/isapi/face_jpeg.h"
#include "fuzz/fuzz_target.h"

VANTIRO_FUZZ_TARGET(face_jpeg)
{
    try {
        if (prepareFaceJpeg(fuzzBytes(data, size)).isEmpty())
            fuzzFailure("a picture was read but no JPEG came out");
    } catch (const ImageFormatError&) {
    }
    return 0;
}
