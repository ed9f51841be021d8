/*
 * Fires scan every `every` from a timer the object owns. Each call draws a method, a person and an
 * outcome from the object's own generator and adds one access event to the events module.
 */
#include "tools/terminal-sim/sim_scanner.h"

#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/sim_paging.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QDateTime>

namespace {

constexpr int accessMajor = 5;

// The minor types of an accepted and a rejected scan by face, fingerprint and card.
struct MethodMinors {
    int accepted;
    int rejected;
};
// The order is face, fingerprint, card, so methods[0].rejected is the face rejection used for
// unknown faces.
constexpr MethodMinors methods[] = {{75, 76}, {38, 39}, {1, 9}};

} // namespace

SimScanner::SimScanner(TerminalSimulator& terminal, std::chrono::milliseconds every)
    : _terminal(terminal)
{
    // The first scan comes one interval after construction, not at once.
    _timer.callOnTimeout([this] { scan(); });
    _timer.start(every);
}

void SimScanner::scan()
{
    const auto& users = _terminal.module<PeopleModule>().users;
    auto chance = [this](int percent) {
        // True for `percent` of the 100 equally likely draws; chance(5) is true for draws 0 to 4.
        return std::uniform_int_distribution<int>(0, 99)(_random) < percent;
    };
    // Drawn before the unknown-face test, so a draw is used up even when the method is not.
    const MethodMinors method = methods[std::uniform_int_distribution<int>(0, 2)(_random)];
    EventsModule& events = _terminal.module<EventsModule>();
    const QDateTime now = QDateTime::currentDateTime();
    // With no users every scan is an unknown face, with an empty employee number and name.
    if (users.empty() || chance(5)) {
        events.add({}, {}, now, accessMajor, methods[0].rejected); // a face nobody knows
        return;
    }
    const auto& person =
        users[std::uniform_int_distribution<std::size_t>(0, users.size() - 1)(_random)];
    events.add(simText(person, "employeeNo"), simText(person, "name"), now, accessMajor,
               chance(10) ? method.rejected : method.accepted);
}
