/*
 * Gives backup and restore tests a started simulated terminal, an IsapiService connected to it and
 * a clock pinned to `now`. SetUp runs the base setup first, then installs the test services and
 * starts the terminal, and creates `service` last for that terminal. When the caller gives no
 * cancel token or progress callback, backup and restore supply a new token and a callback that
 * ignores reports. Each call builds a fresh job over `service` or over another service passed in.
 * The module accessors and requestsTo let tests fill the simulator, set its faults and count the
 * requests it received.
 */
#pragma once

#include "app/backup/backup_service.h"
#include "app/backup/restore_service.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/people_module.h"
#include "tools/terminal-sim/person_faults_module.h"

#include <memory>

// A simulated terminal, a service for it and the pinned time of the backups and restores.
class BackupTest : public TerminalTest {
protected:
    // This fixed instant goes both to AppServices and to every job's FixedClock, so periods
    // computed from it come out the same on every run.
    static inline const QDateTime now{QDate(2025, 3, 20), QTime(14, 5, 9)};

    void SetUp() override
    {
        TerminalTest::SetUp();
        AppServices::installForTests(now);
        startTerminal();
        // Calls that pass no `from` or `to` talk to this first terminal. A terminal started later
        // needs its own serviceFor.
        service = serviceFor(terminal());
    }

    PeopleModule& people(TerminalSimulator& sim) { return sim.module<PeopleModule>(); }
    FacesModule& faces(TerminalSimulator& sim) { return sim.module<FacesModule>(); }
    CredentialsModule& credentials(TerminalSimulator& sim) { return sim.module<CredentialsModule>(); }
    EventsModule& events(TerminalSimulator& sim) { return sim.module<EventsModule>(); }
    PersonFaultsModule& faults(TerminalSimulator& sim) { return sim.module<PersonFaultsModule>(); }

    // A JPEG as far as terminals look: the start and end markers around some bytes.
    static QByteArray photo(int seed)
    {
        // The filler bytes depend on seed, so photos made from different seeds differ and a test
        // can compare a stored photo with photo(seed) byte for byte. For example, seed 1 gives
        // filler that starts 31, 38, 45.
        QByteArray bytes("\xff\xd8\xff\xe0");
        for (int i = 0; i < 300; ++i)
            bytes += char((seed * 31 + i * 7) & 0xff);
        return bytes + "\xff\xd9";
    }

    void addPerson(TerminalSimulator& sim, const QString& employeeNo, const QString& name = {},
                   bool withFace = false)
    {
        // With a face, the photo seed is the person count after the add, so the first person added
        // gets photo(1) and the fourth gets photo(4).
        people(sim).add({{"employeeNo", sstr(employeeNo)}, {"name", sstr(name)}});
        if (withFace)
            faces(sim).setPhoto(employeeNo, photo(int(people(sim).users.size())));
    }

    QCoro::Task<BackupResult> backup(BackupOptions options = {}, IsapiService* from = nullptr,
                                     std::shared_ptr<BackupCancel> cancel = nullptr,
                                     std::function<void(BackupProgress)> onProgress = {})
    {
        // Each call builds a new job with a default-built shift repository and seed, and a
        // FixedClock at now.
        BackupService job(from ? *from : *service, LocalShiftRepository(), ShiftSeed{},
                          std::make_shared<FixedClock>(now));
        if (!cancel)
            cancel = std::make_shared<BackupCancel>();
        if (!onProgress)
            onProgress = [](BackupProgress) {};
        BackupResult result = co_await job.run(options, cancel, onProgress);
        co_return result;
    }

    QCoro::Task<RestoreResult> restore(BackupArchive archive, RestoreOptions options = {},
                                       IsapiService* to = nullptr,
                                       std::shared_ptr<BackupCancel> cancel = nullptr)
    {
        IsapiService& target = to ? *to : *service;
        // The shift book is looked up by the target's config id, so a restore to another terminal
        // uses that terminal's book.
        const std::unique_ptr<ShiftBook> shifts = ShiftBook::shared(target.config().id);
        RestoreService job(target, *shifts, std::make_shared<FixedClock>(now));
        // The ids already on the target are read before the run and passed to it with the archive.
        const QSet<QString> existing = co_await job.existingIds();
        if (!cancel)
            cancel = std::make_shared<BackupCancel>();
        // The archive is moved into a shared const object because run takes it by shared pointer.
        // Progress reports are dropped.
        const auto shared = std::make_shared<const BackupArchive>(std::move(archive));
        const std::function<void(BackupProgress)> ignore = [](BackupProgress) {};
        RestoreResult result = co_await job.run(shared, options, cancel, existing, ignore);
        co_return result;
    }

    int requestsTo(const TerminalSimulator& sim, const QString& path) const
    {
        // Counts every recorded request whose path equals `path` exactly, whatever its method or
        // body.
        return int(std::count_if(sim.requests().begin(), sim.requests().end(),
                                 [&](const RecordedRequest& r) { return r.path == path; }));
    }

    std::unique_ptr<IsapiService> service;
};
