#pragma once

#include "tools/terminal-sim/sim_cards.h"
#include "tools/terminal-sim/sim_module.h"
#include "tools/terminal-sim/sim_paging.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PeopleModule;

// Cards and fingerprint templates, and the two capture requests that keep the connection open
// until a card or a finger is presented at the terminal (or the terminal gives up).
class CredentialsModule final : public SimModule {
public:
    CredentialsModule();
    ~CredentialsModule() override;

    QString seedKey() const override { return QStringLiteral("credentials"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    SimCards cards;
    // Templates by employee number and finger slot (1-10).
    std::map<QString, std::map<int, QString>> fingerprints;
    // The type of the fingerprints above that are not "normalFP" (a duress finger is
    // "hijackFP"), by employee number and slot.
    std::map<QString, std::map<int, QString>> fingerTypes;
    // Card searches page like user searches; an empty one is refused with "No Match".
    SimPaging cardPaging;
    bool noMatchAsRefusal = true;

    // How long a capture waits for a card or finger before the terminal gives up.
    std::chrono::milliseconds captureWait{45000};
    // When set, a capture completes by itself after `autoPresentAfter` (demos, CLI tests).
    std::optional<QString> autoCard;
    std::optional<QString> autoFinger;
    std::chrono::milliseconds autoPresentAfter{300};
    bool refuseCaptureGet = false; // GET on the card capture path answers 405
    int fingerprintQueries = 0;    // FingerPrintUpload requests received
    // A fingerprint search answers the first stored finger at or after the slot asked for.
    bool nextFingerAnswered = false;

    int pendingCaptures() const;
    // Completes every waiting card capture with this card, as holding it to the reader would.
    void presentCard(const QString& cardNo);
    void presentFinger(const QString& fingerData);

    int cardsOf(const QString& employeeNo) const;
    int fingerprintsOf(const QString& employeeNo) const;
    QString fingerTypeOf(const QString& employeeNo, int slot) const;
    // Drops the cards and fingerprints of these people.
    void forget(const QSet<QString>& employeeNos);

private:
    struct Pending;
    void _wait(SimReply reply, bool finger, int fingerNo);
    void _complete(bool finger, const std::optional<QString>& value);
    void _setFinger(const QString& employeeNo, int slot, const QString& data, const QString& type);
    void _dropFinger(const QString& employeeNo, int slot);

    std::vector<std::shared_ptr<Pending>> _pending;
    std::unique_ptr<QObject> _timers = std::make_unique<QObject>();
    PeopleModule* _people = nullptr;
};
