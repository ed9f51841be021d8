#pragma once

#include <QByteArray>
#include <QMap>

struct HttpResponse {
    int status = 0;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};
