#pragma once

#include "app/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <unordered_set>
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
    std::optional<qint64> serialNo; // the terminal's own number of the event, when it sends one

    // One InfoList entry; an entry without a usable time is dated at the epoch, so it sorts last.
    static AccessEvent fromJson(const Json& entry);

    AccessMethod method() const;
    bool isFailure() const;
    QString label() const;

    bool operator==(const AccessEvent&) const = default;
};

// Fills an AccessEvent from its fields as forEachField or a streaming page read hands them over.
struct AccessEventReader {
    using Record = AccessEvent;
    AccessEvent record{{}, {}, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)};
    bool namedByString = false; // "employeeNoString" wins over the older numeric "employeeNo"
    void take(std::string_view key, const Json& value);
};

// The events a read has handed on, so that what a terminal repeats is not handed on twice: by
// serial number, or by content where the terminal sends none.
class SeenEvents {
public:
    // True the first time `event` comes.
    bool fresh(const AccessEvent& event);
    void clear();

private:
    std::unordered_set<qint64> _serials;
    std::unordered_set<size_t> _contents;
};

// How a terminal's pages went wrong, so that a read they cut short is not taken for the range.
enum class PagingFault {
    none,
    repeated,  // it said more would come and sent only what it had sent before
    pastTotal, // it kept sending past the total it reported, and the cap stopped the read
};

struct EventResult {
    std::vector<AccessEvent> events; // newest first
    // Events of the range were left out: the terminal holds more than the cap, or its pages
    // went wrong (`fault`).
    bool truncated = false;
    // The events the terminal holds in the range, when it said so truthfully or the read went
    // through them all.
    std::optional<qint64> total;
    PagingFault fault = PagingFault::none;
};
