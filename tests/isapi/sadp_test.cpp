/*
 * Tests the SADP discovery probe and the parser for its answers. It also tests Probe::isTerminal,
 * which judges from an HTTP status, a server name and an authentication challenge whether a web
 * server belongs to a terminal.
 */
#include "app/isapi/probe.h"
#include "app/isapi/sadp.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <gtest/gtest.h>

TEST(Sadp, ProbeAsTerminalsExpectIt)
{
    // The probe must be exactly an XML declaration, a lower-case hex Uuid and an inquiry type,
    // with nothing before or after.
    const QString probe = QString::fromUtf8(Sadp::probe());
    EXPECT_TRUE(probe.contains(QRegularExpression(QStringLiteral(
        R"(^<\?xml version="1.0" encoding="utf-8"\?><Probe><Uuid>[0-9a-f]+</Uuid>)"
        R"(<Types>inquiry</Types></Probe>$)"))))
        << probe.toStdString();
}

TEST(Sadp, AnswersAreReadByTheirElements)
{
    struct Case {
        const char* answer;
        const char* host; // nullptr: not a terminal's answer
        int port;
        const char* serial;
    };
    // An absent or non-numeric HttpPort gives 80, surrounding spaces are trimmed, and an empty
    // address rejects the answer. A Probe is not a ProbeMatch, and leading bytes before the XML
    // are skipped.
    const Case cases[] = {
        {"<ProbeMatch><DeviceSN>VT1</DeviceSN><HttpPort>8080</HttpPort><MAC>aa-bb</MAC>"
         "<IPv4Address>10.0.0.7</IPv4Address></ProbeMatch>",
         "10.0.0.7", 8080, "VT1"},
        {"<ProbeMatch><IPv4Address> 10.0.0.8 </IPv4Address></ProbeMatch>", "10.0.0.8", 80, ""},
        {"<ProbeMatch><IPv4Address>10.0.0.9</IPv4Address><HttpPort>web</HttpPort></ProbeMatch>",
         "10.0.0.9", 80, ""},
        {"<ProbeMatch><IPv4Address></IPv4Address><HttpPort>80</HttpPort></ProbeMatch>", nullptr,
         0, ""},
        {"<Probe><Uuid>1f</Uuid><Types>inquiry</Types></Probe>", nullptr, 0, ""},
        {"\xff\xfe<ProbeMatch><IPv4Address>10.0.0.10</IPv4Address></ProbeMatch>", "10.0.0.10",
         80, ""},
    };
    for (const Case& c : cases) {
        const auto device = Sadp::parse(QByteArray(c.answer));
        ASSERT_EQ(device.has_value(), c.host != nullptr) << c.answer;
        if (!device)
            continue;
        EXPECT_EQ(device->host, QString::fromLatin1(c.host));
        EXPECT_EQ(device->port, c.port);
        // None of these answers marks the device as HTTPS.
        EXPECT_FALSE(device->https);
        EXPECT_EQ(device->serial, QString::fromLatin1(c.serial));
    }
}

TEST(Sadp, LongAnswerIsReadWholeAndEncryptedOneIsIgnored)
{
    SimSettings settings;
    settings.password = QStringLiteral("x");
    TerminalSimulator terminal(settings);
    terminal.start();
    const QByteArray padded =
        SimSadp(terminal, SadpAnswer::padded, 0).answer("1f");
    // Makes sure the padded answer really exceeds 1600 bytes before checking it is read to its
    // end.
    ASSERT_GT(padded.size(), 1600);
    const auto device = Sadp::parse(padded);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(device->port, terminal.port());
    EXPECT_EQ(device->serial, QStringLiteral("VT-K1A3412024011599WRJ12345678"));
    EXPECT_EQ(device->mac, QStringLiteral("02-5a-10-3c-7e-01"));
    EXPECT_EQ(device->model, QStringLiteral("VT-K1A341"));

    // An encrypted answer yields no device.
    EXPECT_FALSE(Sadp::parse(SimSadp(terminal, SadpAnswer::encrypted, 0).answer("1f")));
}

TEST(Probe, WhatMarksATerminalsWebServer)
{
    struct Case {
        int status;
        const char* server;
        const char* challenge;
        bool terminal;
    };
    // A 401 counts by a recognised realm or server name, and a 200 by server name alone. 403, 302
    // and 404 never count, nor does a 401 with an unknown realm.
    const Case cases[] = {
        {401, "webs", R"(Digest qop="auth", realm="DS-1a2b3c4d", nonce="x")", true},
        {401, "", R"(Digest realm = "DS-K1T341AMF")", true},
        {401, "lighttpd", R"(Digest REALM="ds-k1t671")", true},
        {401, "Webs", "Digest realm=\"IP Camera(C1234)\"", true},
        {401, "App-webs/", "", true},
        {401, "nginx", R"(Basic realm="HikvisionDVR")", true},
        {200, "Hikvision-Webs", "", true},
        {200, "hikvision httpd", "", true},
        {401, "lighttpd", R"(Digest realm="Router")", false},
        {403, "webs", R"(Digest realm="DS-1")", false},
        {302, "webs", "", false},
        {404, "hikvision", "", false},
        {401, "hikvision", "", false}, // the server's name alone counts only with a 200
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe::isTerminal(c.status, c.server, c.challenge), c.terminal)
            << c.status << ' ' << c.server << ' ' << c.challenge;
}
