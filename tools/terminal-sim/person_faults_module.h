#pragma once

#include "tools/terminal-sim/sim_module.h"

#include <QString>

#include <set>

class FacesModule;

// Switches that make the terminal fail for chosen people only, as a terminal does when one
// stored photo is corrupt, its face library is full, or a record breaks one of its own rules;
// and the other ways firmware reports an empty fingerprint slot. Installed after the people
// modules, it wraps their handlers for the paths concerned.
class PersonFaultsModule final : public SimModule {
public:
    // How a fingerprint query of an empty slot is answered.
    enum class EmptyFinger {
        status,     // "FingerPrintInfo" with status "NoFP"
        noFP,       // a refusal whose sub-status is "NoFP"
        notExist,   // a refusal saying the fingerprint does "not exist"
    };

    QString seedKey() const override { return QStringLiteral("personFaults"); }
    void install(SimRoutes& routes, TerminalSimulator& terminal) override;
    void seed(const nlohmann::ordered_json& seed) override;
    QString seedHelp() const override;

    std::set<QString> faceReads;    // photo downloads and face searches answer a device error
    std::set<QString> faceUploads;  // photo uploads are refused
    std::set<QString> personWrites; // adding or modifying the person is refused
    EmptyFinger emptyFinger = EmptyFinger::status;

private:
    bool _photoOfFailingPerson(const QString& path) const;

    FacesModule* _faces = nullptr;
};
