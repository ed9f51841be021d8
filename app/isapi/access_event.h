#pragma once

#include "app/models.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// How a person identified themselves at the terminal, in display order.
enum class AccessMethod { face, card, fingerprint, other };

QString methodLabel(AccessMethod method);

// One event as read from the terminal. `time` is the terminal's local time, offset ignored.
struct AccessEvent {
    QString employeeNo;
    QString name;
    QDateTime time;
    int major = 0;
    int minor = 0;

    // One InfoList entry; an entry without a usable time is dated at the epoch, so it sorts last.
    static AccessEvent fromJson(const Json& entry);

    AccessMethod method() const;
    bool isFailure() const;
    QString label() const;
};

// Fills an AccessEvent from its fields as forEachField or a streaming page read hands them over.
struct AccessEventReader {
    using Record = AccessEvent;
    AccessEvent record{{}, {}, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)};
    bool namedByString = false; // "employeeNoString" wins over the older numeric "employeeNo"
    void take(std::string_view key, const Json& value);
};

struct EventResult {
    std::vector<AccessEvent> events; // newest first
    // Older events of the range were left out: the terminal holds more than the cap.
    bool truncated = false;
    // The events the terminal holds in the range, when it said or the read went through them all.
    std::optional<qint64> total;
};
