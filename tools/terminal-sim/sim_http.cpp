/*
 * Builds the simulator's ready-made answers: JSON and XML bodies, the terminal's JSON and XML
 * status documents and the web server's HTML error page. Each is a SimResponse aggregate with its
 * body ready to send, and reasonPhrase supplies the text that follows the status code.
 */
#include "tools/terminal-sim/sim_http.h"

nlohmann::ordered_json SimRequest::json() const
{
    // With exceptions turned off, invalid JSON yields a discarded value instead of throwing.
    return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

// Fields follow declaration order: status, content type, body, no extra headers and all three
// flags off; stream stays empty.
SimResponse SimResponse::json(const nlohmann::ordered_json& body, int status)
{
    // Terminals pretty-print their JSON; clients must not depend on the layout.
    return {status, "application/json; charset=\"UTF-8\"", QByteArray::fromStdString(body.dump(4)),
            {}, false, false, false};
}

SimResponse SimResponse::xml(QByteArray body, int status)
{
    return {status, "application/xml; charset=\"UTF-8\"", std::move(body), {}, false, false, false};
}

SimResponse SimResponse::jsonError(int status, int statusCode, QString statusString,
                                   QString subStatusCode, QString errorMsg)
{
    nlohmann::ordered_json body;
    body["statusCode"] = statusCode;
    body["statusString"] = statusString.toStdString();
    body["subStatusCode"] = subStatusCode.toStdString();
    // The error code is derived from the status code; for example, statusCode 6 gives 0x60000600.
    body["errorCode"] = 0x60000000 + statusCode * 0x100;
    // When no message is given, errorMsg repeats the sub-status.
    body["errorMsg"] = (errorMsg.isEmpty() ? subStatusCode : errorMsg).toStdString();
    return json(body, status);
}

SimResponse SimResponse::xmlStatus(int status, int statusCode, QString statusString,
                                   QString subStatusCode)
{
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<ResponseStatus version=\"2.0\" "
                       "xmlns=\"http://www.isapi.org/ver20/XMLSchema\">\n"
                       "<requestURL></requestURL>\n<statusCode>%1</statusCode>\n"
                       "<statusString>%2</statusString>\n<subStatusCode>%3</subStatusCode>\n"
                       "</ResponseStatus>\n")
            .arg(statusCode)
            .arg(statusString, subStatusCode);
    return xml(text.toUtf8(), status);
}

SimResponse SimResponse::htmlError(int status)
{
    // For example, 404 gives "404 Not Found", which is used in both the title and the heading.
    const QByteArray title = QByteArray::number(status) + ' ' + reasonPhrase(status);
    return {status, "text/html",
            "<!DOCTYPE html>\n<html><head><title>Document Error: " + title +
                "</title></head>\n<body><h2>Access Error: " + title + "</h2>\n</body></html>\n",
            {}, false, false, false};
}

SimResponse SimResponse::dropped()
{
    SimResponse response;
    // Only this flag matters; the connection aborts without sending the status or the body.
    response.dropConnection = true;
    return response;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    // Any status not listed here gets "Unknown" in the status line.
    default: return "Unknown";
    }
}
