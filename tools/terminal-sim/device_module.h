#pragma once

#include "tools/terminal-sim/sim_module.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// Identity, clock, load, storage figures, the event total and the door of the terminal.
class DeviceModule final : public SimModule {
public:
    DeviceModule();

    QString seedKey() const override { return QStringLiteral("device"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    // deviceInfo's elements in the terminal's order; drop one to leave it out of the answer.
    std::vector<std::pair<QString, QString>> info;
    // The clock's UTC offset in minutes; none answers System/time with 404.
    std::optional<int> utcOffsetMinutes = 60;
    bool zuluTime = false; // localTime written with "Z" instead of an offset
    // System/status element texts as sent (blanks and decimals kept); none answers 404.
    std::optional<std::map<QString, QString>> status;
    // System/status answered 200 with the web server's HTML page, as some intercoms do.
    bool statusAsHtmlPage = false;
    // Storage figures by name: users, usersMax, faces, facesMax, cards, cardsMax, fingerprints,
    // fingerprintsMax, events. A missing name is a read the terminal does not support; a count
    // given as `counted` is what the terminal holds when it is read, as real firmware answers.
    static constexpr qint64 counted = -1;
    std::map<QString, qint64> figures;
    bool eventTotalAsText = false; // some firmware sends totalNum as a string
    std::vector<QString> doorCommands; // every accepted door command, oldest first

private:
    std::optional<qint64> _figure(const QString& name) const;

    TerminalSimulator* _terminal = nullptr;
};
