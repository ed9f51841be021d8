#pragma once

#include <QDeadlineTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

class QNetworkAccessManager;

// The baselines the terminal benchmarks compare against: `count` plain keep-alive GETs of `url`,
// the bodies read and dropped. Each stops early when `deadline` expires and returns how many
// were made.

// Through Qt's HTTP client.
QCoro::Task<int> plainGets(std::shared_ptr<QNetworkAccessManager> http, QUrl url, int count,
                           QDeadlineTimer deadline);
// Over the connection type the terminal client itself uses, so that the ratio against the
// client's calls holds nothing but the cost of the login and of reading the answer.
QCoro::Task<int> plainConnectionGets(QUrl url, int count, QDeadlineTimer deadline);
