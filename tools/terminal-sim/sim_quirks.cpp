/*
 * Lists the named firmware quirks the simulator can switch on. Each quirk has a help line and a
 * function that changes settings or module fields of a TerminalSimulator. names and help read the
 * list in its fixed order, and apply runs the function of the first quirk whose name matches,
 * throwing for an unknown name. Each function only assigns fields, so several quirks combine, and
 * a later one overwrites any field an earlier one set.
 */
#include "tools/terminal-sim/sim_quirks.h"

#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/device_module.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <functional>
#include <stdexcept>

namespace {

// One entry: the name given to --quirk, its one-line help and the change it makes.
struct Quirk {
    const char* name;
    const char* help;
    std::function<void(TerminalSimulator&)> apply;
};

const std::vector<Quirk>& quirks()
{
    // Built once on first use and kept for the life of the program; the order here is the order
    // used by names() and help().
    static const std::vector<Quirk> all{
        {"reused-nonce",
         "each nonce signs one request; the next is refused with 401 and an empty "
         "WWW-Authenticate header",
         [](TerminalSimulator& t) { t.settings().singleUseNonce = true; }},
        {"no-offset-times",
         "the event search refuses startTime/endTime that carry a UTC offset (badJsonContent)",
         [](TerminalSimulator& t) { t.module<EventsModule>().refuseTimeOffset = true; }},
        {"offset-validity",
         "user validity times are taken only with a UTC offset (badJsonContent otherwise)",
         [](TerminalSimulator& t) { t.module<PeopleModule>().validityWithOffset = true; }},
        {"all-users",
         "the user search ignores EmployeeNoList and answers everyone, page by page",
         [](TerminalSimulator& t) { t.module<PeopleModule>().ignoresEmployeeList = true; }},
        {"finger-per-call",
         "a fingerprint search answers the first finger at or after the slot asked for, "
         "naming its own slot",
         [](TerminalSimulator& t) { t.module<CredentialsModule>().nextFingerAnswered = true; }},
        {"status-shapes",
         "System/status with a decimal CPU load, memory in mixed units with a leading blank "
         "and the uptime as text",
         [](TerminalSimulator& t) {
             // Replaces the status values with text in irregular shapes; applying status-404
             // afterwards empties them again.
             t.module<DeviceModule>().status = std::map<QString, QString>{
                 {QStringLiteral("cpuUtilization"), QStringLiteral("41.200001")},
                 {QStringLiteral("memoryUsage"), QStringLiteral(" 96 MB")},
                 {QStringLiteral("memoryAvailable"), QStringLiteral("294912 KB")},
                 {QStringLiteral("deviceUpTime"), QStringLiteral("3 days, 04:12:09")}};
         }},
        {"repeated-pages",
         "every search says MORE on every page and starts over past its end; people and cards "
         "report ten times as many as there are, events come without serial numbers and "
         "without a total",
         [](TerminalSimulator& t) {
             // Both the people search and the card search get pages that repeat and a total ten
             // times the truth.
             for (SimPaging* paging : {&t.module<PeopleModule>().paging,
                                       &t.module<CredentialsModule>().cardPaging}) {
                 paging->moreForever = true;
                 paging->totalTimes = 10;
             }
             // Events keep their true page size but lose both the total and the serial numbers.
             EventsModule& events = t.module<EventsModule>();
             events.paging.moreForever = true;
             events.paging.totalMatches = false;
             events.withSerialNumbers = false;
         }},
        {"more-forever",
         "the event search says MORE on every page and never runs dry: each page brings events "
         "with serial numbers never sent before, while the total stays what the log holds",
         [](TerminalSimulator& t) { t.module<EventsModule>().newSerialsForever = true; }},
        {"status-404", "System/status answered 404",
         [](TerminalSimulator& t) { t.module<DeviceModule>().status.reset(); }},
        {"status-html", "System/status answered 200 with the web server's HTML page",
         [](TerminalSimulator& t) { t.module<DeviceModule>().statusAsHtmlPage = true; }},
        {"photo-html", "face photo links answered 200 with the web server's HTML page",
         [](TerminalSimulator& t) { t.module<FacesModule>().photosAsHtmlPage = true; }},
    };
    return all;
}

} // namespace

QStringList SimQuirks::names()
{
    QStringList names;
    for (const Quirk& quirk : quirks())
        names << QString::fromLatin1(quirk.name);
    return names;
}

QString SimQuirks::help()
{
    QString text = QStringLiteral("\nQuirks of real firmware (--quirk NAME, may be repeated):\n");
    // leftJustified(16) pads each name to 16 columns; a longer name is kept whole and pushes its
    // help text along.
    for (const Quirk& quirk : quirks())
        text += QStringLiteral("  ") + QString::fromLatin1(quirk.name).leftJustified(16) +
                QString::fromLatin1(quirk.help) + QLatin1Char('\n');
    // The closing lines describe behaviour that is selected by other options, not by a quirk name.
    return text + QStringLiteral(
                      "  Plain HTTP sent to an --https terminal, and TLS sent to a plain one, are\n"
                      "  refused as the terminal's web server refuses them; --cut-short ends "
                      "answers halfway.\n");
}

void SimQuirks::apply(TerminalSimulator& terminal, const QString& name)
{
    // Names are compared exactly, so case matters.
    for (const Quirk& quirk : quirks()) {
        if (name == QLatin1String(quirk.name)) {
            quirk.apply(terminal);
            return;
        }
    }
    // The error message lists every known quirk so that the user can correct the option.
    const QString known = names().join(QStringLiteral(", "));
    throw std::invalid_argument(
        QString(QStringLiteral("unknown quirk \"") + name + QStringLiteral("\"; known: ") + known)
            .toStdString());
}
