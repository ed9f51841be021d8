#pragma once

#include "app/errors.h"
#include "app/isapi/http_response.h"
#include "app/json.h"

#include <QString>

#include <vector>

// Reading what a terminal answered into "done" or the terminal's own reason for refusing.

// The JSON object of an answer; an answer that is no object reads as an empty one. Raises
// DeviceException with the terminal's words when the HTTP status or the statusCode says it
// refused.
Json jsonAnswer(const HttpResponse& response);
// Raises DeviceException unless an XML answer says it was done (or says nothing either way);
// an HTML page in place of a result counts as a refusal.
void checkXmlAnswer(const HttpResponse& response);
// The trimmed text of the first element `name` of an XML answer, "" when there is none.
QString xmlElementText(const QString& xml, const QString& name);
// The terminal's reason in a JSON answer, in words an operator can act on where it is known.
QString refusalText(const Json& object, const HttpResponse& response);
// Whether the terminal refused a request for the form of one of these time fields.
bool timeFormRefused(const DeviceException& error, const std::vector<const char*>& fields);
// Whether the terminal itself refused what was asked (an error answer below HTTP 500), as
// opposed to an answer that could not be read or a failure of the terminal.
inline bool terminalRefused(const DeviceException& error)
{
    return error.statusCode() && *error.statusCode() < 500;
}
// A figure a terminal may send as an integer, a float or a numeric string.
std::optional<qint64> looseInteger(const Json& value);
// "The device returned HTTP <status>."
QString httpStatusText(int status);
