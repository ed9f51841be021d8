#pragma once

#include "tests/isapi/terminal_fixture.h"
#include "tools/terminal-sim/credentials_module.h"
#include "tools/terminal-sim/events_module.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/people_module.h"

#include <QTimer>

// A terminal with its people-side modules at hand, and one service talking to it.
class PeopleTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        startTerminal();
        service = serviceFor(terminal());
    }

    PeopleModule& people() { return terminal().module<PeopleModule>(); }
    FacesModule& faces() { return terminal().module<FacesModule>(); }
    CredentialsModule& credentials() { return terminal().module<CredentialsModule>(); }
    EventsModule& events() { return terminal().module<EventsModule>(); }

    void addPeople(int count)
    {
        for (int i = 1; i <= count; ++i)
            people().add({{"employeeNo", std::to_string(i)}, {"name", "Person " + std::to_string(i)}});
    }

    // Runs `present` once a capture request is waiting at the terminal, as a person walking up
    // to the reader would.
    void whenCapturing(std::function<void()> present)
    {
        auto* poll = new QTimer(&terminal());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, present] {
            if (credentials().pendingCaptures() == 0)
                return;
            present();
            poll->deleteLater();
        });
        poll->start(5);
    }

    std::unique_ptr<IsapiService> service;
};
