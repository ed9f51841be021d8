#pragma once

#include <QByteArray>

#include <ctime>

// The process's time zone for one scope; the hermetic test zone afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        qputenv("TZ", QByteArray(zone));
        tzset();
    }
    ~ZoneScope()
    {
        qputenv("TZ", QByteArrayLiteral("Europe/Berlin"));
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;
};
