#pragma once

#include "tools/terminal-sim/sim_module.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

class PeopleModule;

// Face library "1" (type blackFD): JPEG photos keyed by employee number, uploaded as multipart
// forms and downloaded from the photo URL the terminal reports. Like real terminals, that URL
// names the address the terminal believes it has, not the one the client uses.
class FacesModule final : public SimModule {
public:
    QString seedKey() const override { return QStringLiteral("faces"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    std::map<QString, QByteArray> photos;
    // The origin written into every faceURL; a documentation-only address nobody answers on.
    QString advertisedOrigin = QStringLiteral("http://192.0.2.10:8080");
    // Some firmware reports numOfFace 1 without a faceURL; clients must search for it.
    bool urlInUserInfo = true;
    int downloads = 0; // photo downloads served
    // Photo links answer 200 with the web server's HTML page, as some firmware does behind a
    // login page or after a photo store failure.
    bool photosAsHtmlPage = false;

    QString faceUrl(const QString& employeeNo);
    void setPhoto(const QString& employeeNo, QByteArray jpeg);
    void forget(const QString& employeeNo);

private:
    // Photo slots are numbered by the terminal, not by employee number; downloads ask by slot.
    std::map<QString, int> _slots;
    std::map<int, QString> _holders;
    int _nextSlot = 1;
    PeopleModule* _people = nullptr;
};
