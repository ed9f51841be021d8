#pragma once

#include "app/backup/zip_codec.h"
#include "app/json.h"

#include <QByteArray>
#include <QDate>

#include <vector>

// attendance.json and attendance.csv, written as the events arrive. A hundred thousand events
// held as parsed records take several times the memory of their text, so each record is laid
// out the moment it is read and only the text is kept.
class AttendanceEntries {
public:
    AttendanceEntries();

    void add(const Json& record);
    int count() const { return _count; }

    // The two entries, laid out exactly as the whole document would be by dump(2).
    std::vector<ZipFile> take(QDate from, QDate to);

private:
    QByteArray _events; // the items of the "events" list, each already indented to its depth
    QByteArray _csv;
    int _count = 0;
};
