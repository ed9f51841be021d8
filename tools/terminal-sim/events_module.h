#pragma once

#include "tools/terminal-sim/sim_module.h"
#include "tools/terminal-sim/sim_paging.h"

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

class DeviceModule;

// The terminal's access event log: every scan with its method and outcome, and other happenings
// (door, remote control), searched by time range, class and person.
class EventsModule final : public SimModule {
public:
    QString seedKey() const override { return QStringLiteral("events"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    // InfoList entries as the terminal answers them, oldest first.
    std::vector<nlohmann::ordered_json> events;
    SimPaging paging;
    bool refuseMajorZero = false;    // firmware that accepts only the access-control class
    bool ignorePersonFilter = false; // firmware that ignores employeeNoString
    std::vector<int> majorsAsked;    // the major of every search received

    // Appends an event at `localTime` on the terminal's clock; `employeeNo` "" for events that
    // identify nobody.
    void add(const QString& employeeNo, const QString& name, const QDateTime& localTime,
             int major, int minor);

private:
    std::vector<const nlohmann::ordered_json*> _match(const nlohmann::ordered_json& cond,
                                                      int major, int minor) const;

    // The event as printed on its own: a long read would otherwise spend most of its time in
    // the simulator printing the same events again.
    const std::string& _text(const nlohmann::ordered_json& event);

    DeviceModule* _device = nullptr;
    std::vector<std::string> _texts; // the text of every event, in the order of `events`
    std::string _searchKey;
    std::vector<const nlohmann::ordered_json*> _matches;
};
