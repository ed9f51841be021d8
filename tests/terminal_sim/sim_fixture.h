#pragma once

#include "tools/terminal-sim/terminal_simulator.h"

#include <gtest/gtest.h>

// An open simulated terminal that is asked in this process: what is checked is what it would
// send on the wire.
class SimTest : public ::testing::Test {
protected:
    using Json = nlohmann::ordered_json;

    static SimSettings openSettings()
    {
        SimSettings settings;
        settings.open = true;
        return settings;
    }

    SimResponse ask(const char* method, const char* path, const Json& body = nullptr)
    {
        return terminal.answerNow(method, QString::fromLatin1(path),
                                  body.is_null() ? QByteArray()
                                                 : QByteArray::fromStdString(body.dump()));
    }
    Json askJson(const char* method, const char* path, const Json& body = nullptr)
    {
        const QByteArray answer = ask(method, path, body).body;
        return Json::parse(answer.constBegin(), answer.constEnd());
    }

    TerminalSimulator terminal{openSettings()};
};
