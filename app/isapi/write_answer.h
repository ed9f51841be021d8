#pragma once

#include "app/isapi/digest_client.h"

// Decides whether a terminal did what a write request (add, modify, delete, upload) asked.
// Terminals answer a refused write with HTTP 200 as often as not, in JSON, in an XML
// ResponseStatus whatever format was asked for, or (behind a proxy or on a wrong path) with an
// HTML page; only an answer that says "done" counts as done:
// - an empty body,
// - a JSON object whose statusCode is 1, or that has no statusCode and no error fields,
// - an XML ResponseStatus whose statusCode is 1.
// Anything else throws DeviceException with the terminal's own text, or with "The device sent an
// answer that could not be read." when it gave none.
void checkWriteAnswer(const HttpResponse& response);
