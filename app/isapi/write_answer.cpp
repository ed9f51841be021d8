#include "app/isapi/write_answer.h"

#include "app/isapi/answer_checks.h"
#include "app/isapi/json_read.h"

namespace {

const QString unreadable = QStringLiteral("The device sent an answer that could not be read.");

bool httpOk(const HttpResponse& response)
{
    return response.status >= 200 && response.status <= 299;
}

// A text of the terminal's own in one of the fields it explains a refusal with; "ok" is how
// some firmware fills them on success.
bool hasOwnText(const Json& answer, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString text = jsonText(answer, key);
        if (!text.isEmpty() && text.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

// A field that a terminal fills only when something went wrong; error code 1 is how some
// firmware fills it on success.
bool reportsError(const Json& answer)
{
    if (hasOwnText(answer, {"subStatusCode", "errorMsg"}))
        return true;
    const auto it = answer.find("errorCode");
    if (it == answer.end() || it->is_null())
        return false;
    const auto code = jsonNumber(*it);
    return !code || (*code != 0 && *code != 1);
}

[[noreturn]] void refuse(const Json& fields, const HttpResponse& response)
{
    // Without any text of the terminal's own, a successful HTTP status says nothing about why.
    const bool hasText = hasOwnText(fields, {"subStatusCode", "errorMsg", "statusString"});
    throw DeviceException(hasText || !httpOk(response)
                              ? refusalText(fields, response)
                              : unreadable,
                          response.status);
}

void checkXml(const HttpResponse& response)
{
    const QString body = QString::fromUtf8(response.body);
    if (!body.contains(QLatin1String("<ResponseStatus")))
        refuse(Json(), response);
    const QString status = xmlElementText(body, QStringLiteral("statusCode"));
    if (httpOk(response) && status == QLatin1String("1"))
        return;
    Json fields = Json::object();
    for (const char* key : {"subStatusCode", "statusString", "errorMsg"}) {
        const QString text = xmlElementText(body, QString::fromLatin1(key));
        if (!text.isEmpty())
            fields[key] = sstr(text);
    }
    refuse(fields, response);
}

void checkJson(const HttpResponse& response)
{
    // Decoding through QString replaces malformed UTF-8 rather than failing on it.
    const Json answer = Json::parse(QString::fromUtf8(response.body).toStdString(), nullptr, false);
    if (!answer.is_object())
        refuse(Json(), response);
    const auto status = answer.find("statusCode");
    const bool done = status != answer.end() ? jsonNumber(*status) == 1 : !reportsError(answer);
    if (httpOk(response) && done)
        return;
    refuse(answer, response);
}

} // namespace

void checkWriteAnswer(const HttpResponse& response)
{
    const QByteArray body = response.body.trimmed();
    if (body.isEmpty()) {
        if (!httpOk(response))
            refuse(Json(), response);
        return;
    }
    if (body.startsWith('<'))
        checkXml(response);
    else
        checkJson(response);
}
