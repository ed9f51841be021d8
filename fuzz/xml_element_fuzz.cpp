// The XML element reader and the XML result check.
#include "app/errors.h"
#include "app/isapi/answer_checks.h"
#include "fuzz/fuzz_target.h"

VANTIRO_FUZZ_TARGET(xml_element)
{
    const QByteArray body = fuzzBytes(data, size);
    const QString xml = QString::fromUtf8(body);
    // Markup in the input must never show up inside an element's text.
    for (const char* name : {"statusCode", "subStatusCode", "statusString", "model", "localTime"})
        if (xmlElementText(xml, QString::fromLatin1(name)).contains(QLatin1Char('<')))
            fuzzFailure("an element's text holds a tag");
    for (const int status : {200, 400}) {
        try {
            checkXmlAnswer(HttpResponse{status, {}, body});
            // Reaching here with 400 means a refused status was accepted; with 200 either outcome
            // is allowed.
            if (status != 200)
                fuzzFailure("an answer with HTTP 400 was taken");
        } catch (const DeviceException&) {
        }
    }
    return 0;
}
