/*
 * Builds the seed in two loops, with nothing random. The first numbers the people and gives them
 * cards, fingerprints and photos. The second lays the events over the span. The four sections are
 * returned under the keys people, faces, credentials and events.
 */
#include "tools/terminal-sim/scale_seed.h"

#include <QDateTime>

using Json = nlohmann::ordered_json;

Json scaleSeed(const ScaleSeedSize& size)
{
    Json users = Json::array();
    Json cards = Json::array();
    Json fingerprints = Json::array();
    Json photos = Json::object();
    for (int i = 1; i <= size.people; ++i) {
        const std::string employeeNo = std::to_string(i);
        users.push_back({{"employeeNo", employeeNo},
                         {"name", "Person " + employeeNo},
                         {"gender", i % 2 ? "female" : "male"}});
        if (i % 2 == 0)
            cards.push_back({{"employeeNo", employeeNo}, {"cardNo", std::to_string(3000000000LL + i)}});
        if (i % 5 == 0)
            fingerprints.push_back(
                {{"employeeNo", employeeNo}, {"fingerPrintID", 1}, {"fingerData", "AAAA"}});
        if (i % 10 == 0)
            photos[employeeNo] = "/9j/2Q=="; // the smallest JPEG: start and end of image
    }
    Json events = Json::array();
    // With the defaults, the span starts at 2025-03-02 00:00 local time and lasts 2592000 seconds.
    const QDateTime first(size.lastDay.addDays(1 - size.days), QTime(0, 0));
    const qint64 span = qint64(size.days) * 24 * 3600;
    for (int i = 0; i < size.events; ++i) {
        const int person = 1 + i % std::max(1, size.people);
        // A stride prime to any likely count visits every slot of the span once, out of order.
        const qint64 slot = qint64(i) * 7919 % std::max(1, size.events);
        // Event i=1 takes slot 7919 and lands 2592000*7919/500000 = 41052 s after the start. Every
        // 40th event, from i=0, gets minor 76 instead of 75.
        const QDateTime time = first.addSecs(span * slot / std::max(1, size.events));
        events.push_back({{"employeeNo", std::to_string(person)},
                          {"name", "Person " + std::to_string(person)},
                          {"time", time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString()},
                          {"major", 5},
                          {"minor", i % 40 ? 75 : 76}});
    }
    return {{"people", {{"users", std::move(users)}}},
            {"faces", {{"photos", std::move(photos)}}},
            {"credentials", {{"cards", std::move(cards)}, {"fingerprints", std::move(fingerprints)}}},
            {"events", {{"list", std::move(events)}}}};
}
