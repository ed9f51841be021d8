#pragma once

#include "tools/terminal-sim/sim_module.h"
#include "tools/terminal-sim/sim_paging.h"

#include <nlohmann/json.hpp>

#include <QString>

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

    nlohmann::ordered_json* find(const QString& employeeNo);
    // Adds a person as the terminal stores one (validity, door right, plan filled in).
    void add(nlohmann::ordered_json userInfo);

private:
    nlohmann::ordered_json _entry(const nlohmann::ordered_json& user) const;
    // The user as it appears in a search answer, appended as text to `out`.
    void _appendEntry(const nlohmann::ordered_json& user, QByteArray& out);
    // The stored user as printed on its own, kept in step with `users`.
    const std::string& _text(const nlohmann::ordered_json& user);

    FacesModule* _faces = nullptr;
    CredentialsModule* _credentials = nullptr;
    std::vector<std::string> _texts; // the text of every user, in the order of `users`
};
