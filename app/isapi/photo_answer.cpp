#include "app/isapi/photo_answer.h"

bool isJpegAnswer(const HttpResponse& response)
{
    if (!response.body.startsWith("\xFF\xD8"))
        return false;
    const QByteArray type = response.headers.value("content-type").trimmed().toLower();
    // Some firmware sends photos as application/octet-stream, so only a type that names
    // something else refuses the body.
    return !(type.startsWith("text/") || type.contains("html") || type.contains("json") ||
             type.contains("xml"));
}
