#pragma once

#include "tools/terminal-sim/sim_module.h"
#include "tools/terminal-sim/sim_paging.h"

#include <nlohmann/json.hpp>

#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class FacesModule;
class CredentialsModule;

// The people stored on the terminal: UserInfo records with validity, user type and the local
// admin right, searched page by page, added, modified and deleted.
class PeopleModule final : public SimModule {
public:
    QString seedKey() const override { return QStringLiteral("people"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    // UserInfo objects as stored, in the order they were added.
    std::vector<nlohmann::ordered_json> users;
    SimPaging paging;
    // The position of every user search received, oldest first.
    std::vector<qint64> searchPositions;
    // Firmware that takes validity times only with its UTC offset after them.
    bool validityWithOffset = false;
    // The doors the terminal controls; a person given rights or a schedule for another door
    // is refused, naming doorRight or RightPlan.
    int doors = 2;
    // Firmware that answers every person to a search for some, ignoring EmployeeNoList.
    bool ignoresEmployeeList = false;

    nlohmann::ordered_json* find(const QString& employeeNo);
    // Adds a person as the terminal stores one (validity, door right, plan filled in).
    void add(nlohmann::ordered_json userInfo);

private:
    nlohmann::ordered_json _entry(const nlohmann::ordered_json& user) const;
    // The user at this place of `users` as it appears in a search answer, appended as text.
    void _appendEntry(qsizetype position, QByteArray& out);
    // The places in `users` of these people, in the order of `users`.
    std::vector<qsizetype> _positionsOf(const QStringList& employeeNos);
    // Brings the texts and the index in step with `users` after a change from outside.
    void _sync();
    void _reindex();
    void _erase(const QSet<QString>& employeeNos);

    FacesModule* _faces = nullptr;
    CredentialsModule* _credentials = nullptr;
    // The text of every user as printed on its own, and where each employee number is in
    // `users`: a page then costs what it shows, however many people the terminal holds.
    std::vector<std::string> _texts;
    QMultiHash<QString, qsizetype> _positions;
};
