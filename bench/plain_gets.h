#pragma once

#include <QDeadlineTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

class QNetworkAccessManager;

// The baseline the terminal benchmarks compare against: `count` plain keep-alive GETs of `url`
// through Qt's HTTP client, the bodies read and dropped. Stops early when `deadline` expires;
// returns how many were made.
QCoro::Task<int> plainGets(std::shared_ptr<QNetworkAccessManager> http, QUrl url, int count,
                           QDeadlineTimer deadline);
