/*
 * Turns a terminal's answer into its result or a DeviceException carrying the terminal's reason.
 * JSON answers go through jsonAnswer, which checks the HTTP status and the statusCode member and
 * takes its message from refusalText; XML answers go through checkXmlAnswer, which reads
 * statusCode, subStatusCode and statusString with xmlElementText. looseInteger accepts the numeric
 * forms terminals send, and timeFormRefused reads a refusal's message after the fact.
 */
#include "app/isapi/answer_checks.h"

#include "app/isapi/json_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

bool isHtmlPage(const QString& body)
{
    // Leading whitespace and letter case do not matter; 14 characters is exactly the length of
    // "<!doctype html".
    const QString start = body.left(512).trimmed().left(14).toLower();
    return start.startsWith(QLatin1String("<!doctype html")) ||
           start.startsWith(QLatin1String("<html"));
}

} // namespace

QString httpStatusText(int status)
{
    return QStringLiteral("The device returned HTTP ") + QString::number(status) +
           QLatin1Char('.');
}

// Traced: 1 gives 1, 1.9 gives 1 (truncated toward zero), " 42 " gives 42, while "1e3", "abc" and
// a float beyond the qint64 range give none.
std::optional<qint64> looseInteger(const Json& value)
{
    if (value.is_number_integer())
        return jsonNumber(value);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Keeps the cast to qint64 defined; a NaN fails this comparison too, so it gives none.
        if (std::abs(number) < double(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = qstr(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

Json jsonAnswer(const HttpResponse& response)
{
    // Decoding through QString replaces malformed UTF-8 rather than failing on it.
    const std::string text = QString::fromUtf8(response.body).toStdString();
    std::optional<Json> parsed = readJsonTree(text);
    Json object;
    if (parsed && parsed->is_object())
        object = std::move(*parsed);

    const bool httpOk = response.status >= 200 && response.status <= 299;
    // An answer that is not an object, or has no statusCode, passes on its HTTP status alone;
    // statusCode 1, "1" or 1.0 passes, and any other value, including one that cannot be read, is
    // a refusal.
    const bool statusOk = !object.is_object() || !object.contains("statusCode") ||
                          looseInteger(object["statusCode"]) == 1;
    if (!httpOk || !statusOk)
        throw DeviceException(refusalText(object, response), response.status);
    // A 2xx answer that is not an object still returns an object, so callers can look up members
    // without checking its type.
    if (!object.is_object())
        return Json::object();
    return object;
}

QString refusalText(const Json& object, const HttpResponse& response)
{
    if (!object.is_object())
        return httpStatusText(response.status);

    QStringList parts;
    // Returns true whenever the member is present and not null, even when its text was dropped, so
    // a present errorMsg, even "ok", keeps statusString out.
    const auto take = [&](const char* key) {
        if (!object.contains(key) || object[key].is_null())
            return false;
        const QString text = jsonText(object[key]);
        // Drops empty text, "ok" and repeats: subStatusCode and errorMsg both
        // "employeeNoAlreadyExist" give one part.
        if (!text.isEmpty() && text != QStringLiteral("ok") && !parts.contains(text))
            parts << text;
        return true;
    };
    take("subStatusCode");
    if (!take("errorMsg"))
        take("statusString");
    const QString joined = parts.join(QStringLiteral(" - "));

    static const std::pair<const char*, const char*> known[] = {
        {"employeeNoAlreadyExist", "That Employee ID already exists on the device."},
        {"cardNoAlreadyExist",
         "That card is already registered on the device (to this person or someone else)."},
        {"cardNoInvalid", "The device did not accept that card number."},
        {"cardNoError", "The device did not accept that card number."},
    };
    // Markers are matched as substrings of the joined text in table order, and the first that
    // matches replaces the whole message.
    for (const auto& [marker, message] : known)
        if (joined.contains(QLatin1String(marker)))
            return QString::fromUtf8(message);
    // With nothing usable, e.g. "The device returned HTTP 400."
    return joined.isEmpty() ? httpStatusText(response.status) : joined;
}

bool timeFormRefused(const DeviceException& error, const std::vector<const char*>& fields)
{
    // The terminal's errorMsg names the field it could not take.
    const QString& text = error.message();
    // Needs an HTTP status, "badJsonContent" in the message and one of `fields` as a substring:
    // "badJsonContent - startTime" with fields {"startTime", "endTime"} is true.
    if (!error.statusCode() || !text.contains(QLatin1String("badJsonContent")))
        return false;
    return std::any_of(fields.begin(), fields.end(), [&text](const char* field) {
        return text.contains(QLatin1String(field));
    });
}

void checkXmlAnswer(const HttpResponse& response)
{
    const QString body = QString::fromUtf8(response.body);
    const QString status = xmlElementText(body, QStringLiteral("statusCode"));
    const bool ok = response.status >= 200 && response.status <= 299;
    // The web server in front of the terminal answers some paths with an HTML page, even with
    // 200; that page says nothing was done.
    if (ok && isHtmlPage(body))
        throw DeviceException(
            QStringLiteral("The device answered with a web page instead of a result."),
            response.status);
    if (ok && (status.isEmpty() || status == QStringLiteral("1")))
        return;

    // Reached on a non-2xx status, even with statusCode 1, or on any other statusCode;
    // subStatusCode comes first and a repeated text is kept once.
    QStringList parts;
    for (const QString& value : {xmlElementText(body, QStringLiteral("subStatusCode")),
                                 xmlElementText(body, QStringLiteral("statusString"))})
        if (!value.isEmpty() && !parts.contains(value))
            parts << value;
    throw DeviceException(parts.isEmpty() ? httpStatusText(response.status)
                                          : parts.join(QStringLiteral(" - ")),
                          response.status);
}

QString xmlElementText(const QString& xml, const QString& name)
{
    // Compiling a pattern costs far more than matching it, and the names are few. Attributes
    // cannot run past the tag's end or into the next tag: a body of unfinished tags would
    // otherwise be searched to its end from each of them.
    thread_local std::map<QString, QRegularExpression> patterns;
    // The map is per thread, so no locking is needed, and it grows by one entry for each distinct
    // name asked.
    auto pattern = patterns.find(name);
    if (pattern == patterns.end()) {
        // Escaping makes any regex characters in the name literal; the \s or > after the name
        // keeps "<statusCodeX>" from matching "statusCode".
        const QString escaped = QRegularExpression::escape(name);
        // The text may hold no "<", so an element wrapping child elements does not match:
        // "<a><b>x</b></a>" gives nothing for "a", while "<statusCode attr=\"x\"> 1 </statusCode>"
        // gives "1".
        const QString text = QLatin1Char('<') + escaped +
                             QStringLiteral(R"((?:\s[^<>]*)?>([^<]*)</)") + escaped +
                             QLatin1Char('>');
        pattern = patterns.emplace(name, QRegularExpression(text)).first;
    }
    const auto match = pattern->second.match(xml);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}
