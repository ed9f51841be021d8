#pragma once

#include <QLoggingCategory>

// The terminal protocol client's log: method and path only, never credentials, Authorization
// headers, fingerprint templates or photos.
Q_DECLARE_LOGGING_CATEGORY(lcIsapi)
