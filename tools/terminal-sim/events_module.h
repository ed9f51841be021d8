#pragma once

#include "tools/terminal-sim/sim_module.h"
#include "tools/terminal-sim/sim_paging.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class DeviceModule;

// One entry of the event log, kept small: a terminal's log holds hundreds of thousands, and an
// answer prints only the entries of its page.
struct SimEvent {
    std::string time;       // as answered: the terminal's wall clock and its UTC offset
    std::string employeeNo; // "" for events that identify nobody
    std::string name;
    int major = 0;
    int minor = 0;
    qint64 serialNo = 0;
};

// The terminal's access event log: every scan with its method and outcome, and other happenings
// (door, remote control), searched by time range, class and person.
class EventsModule final : public SimModule {
public:
    QString seedKey() const override { return QStringLiteral("events"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    SimPaging paging;
    bool refuseMajorZero = false;    // firmware that accepts only the access-control class
    bool ignorePersonFilter = false; // firmware that ignores employeeNoString
    bool refuseTimeOffset = false;   // firmware that takes startTime/endTime only without offset
    bool withSerialNumbers = true;   // firmware that numbers its events
    bool newSerialsForever = false;  // MORE on every page, each page with serial numbers never sent
    std::vector<int> majorsAsked;    // the major of every search received

    // Hears of every event `add` appends (the event stream), not of seeded ones.
    std::function<void(const SimEvent&)> added;

    // Appends an event at `localTime` on the terminal's clock; `employeeNo` "" for events that
    // identify nobody.
    void add(const QString& employeeNo, const QString& name, const QDateTime& localTime,
             int major, int minor);
    // The log, in the order searches list it.
    const std::vector<SimEvent>& events() const { return _events; }

private:
    void _append(std::string wallClock, std::string employeeNo, std::string name, int major,
                 int minor);
    // The places in the log of the events a search asks for.
    std::vector<qsizetype> _match(const nlohmann::ordered_json& cond, int major, int minor) const;

    DeviceModule* _device = nullptr;
    std::vector<SimEvent> _events;
    // While the log is in time order (as a seed leaves it, and as scans arrive), a time range
    // is found by halving instead of a look at every event.
    bool _inTimeOrder = true;
    std::string _searchKey;
    std::vector<qsizetype> _matches; // of the search last asked, found once and paged through
};
