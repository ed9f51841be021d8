#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Conversions of wall-clock dates and times to moments of this computer's time zone. Where the
// clock skips an hour (or a whole midnight) the wall-clock time does not exist; Qt then gives an
// invalid QDateTime that sorts before every real one and prints as an empty text. The conversion
// here always gives a real moment.

// The moment the wall clock shows `time` on `date`; inside a skipped hour, the first moment after
// the gap. Invalid only when `date` or `time` is.
QDateTime localDateTime(QDate date, QTime time);
// (The first moment of a day is QDate::startOfDay(), which already steps over a skipped midnight.)
