/*
 * Defines the terminal client's log category, which shows info messages and above by default.
 */
#include "app/isapi/isapi_log.h"

Q_LOGGING_CATEGORY(lcIsapi, "vantiro.isapi", QtInfoMsg)
