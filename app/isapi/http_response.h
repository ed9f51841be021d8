#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>

#include <functional>

struct HttpResponse {
    int status = 0;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Where a stream's successful answer goes as it arrives (a body that never ends): once with the
// answer's status and headers and no bytes as soon as the head is in, then with each piece of
// the body.
using StreamSink = std::function<void(const HttpResponse& head, QByteArrayView body)>;
