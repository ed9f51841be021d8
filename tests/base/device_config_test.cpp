/*
 * Checks how DeviceConfig builds its base URL, reads a stored JSON entry with defaults, writes one
 * back without the password, and copies with changes.
 */
#include "app/device_config.h"

#include <gtest/gtest.h>

TEST(DeviceConfig, BaseUrlLeavesOutTheSchemesDefaultPort)
{
    struct Case {
        bool https;
        int port;
        const char* expected;
    };
    // The port is left out only when it is the scheme's own default, 80 for http and 443 for
    // https.
    const Case cases[] = {
        {false, 80, "http://192.168.1.64"},
        {false, 8080, "http://192.168.1.64:8080"},
        {true, 443, "https://192.168.1.64"},
        {true, 80, "https://192.168.1.64:80"},
        {false, 443, "http://192.168.1.64:443"},
    };
    for (const Case& c : cases) {
        DeviceConfig d;
        d.host = QStringLiteral("192.168.1.64");
        d.https = c.https;
        d.port = c.port;
        EXPECT_EQ(d.baseUrl(), QString::fromLatin1(c.expected));
    }
}

TEST(DeviceConfig, StoredEntryFillsDefaultsAndNeverHoldsThePassword)
{
    // The entry has no name, username or https, and a fractional port.
    const DeviceConfig d = DeviceConfig::fromJson(
        Json::parse(R"({"id":"17","host":"10.0.0.9","port":8000.9,"serial":"X1"})"));
    EXPECT_EQ(d.name, QStringLiteral("10.0.0.9"));
    // 8000.9 is truncated to 8000.
    EXPECT_EQ(d.port, 8000);
    EXPECT_EQ(d.username, QStringLiteral("admin"));
    EXPECT_FALSE(d.https);
    EXPECT_TRUE(d.password.isEmpty());

    DeviceConfig withPassword = d;
    withPassword.password = QStringLiteral("s3cret");
    const std::string json = withPassword.toJson().dump();
    // The dump has no password key even though one was set.
    EXPECT_EQ(json, R"({"id":"17","name":"10.0.0.9","host":"10.0.0.9","port":8000,"https":false,)"
                    R"("username":"admin","serial":"X1","mac":""})");

    const DeviceConfig defaultPort =
        DeviceConfig::fromJson(Json::parse(R"({"id":"1","host":"h"})"));
    EXPECT_EQ(defaultPort.port, 80);
    // An entry with no host cannot be read and throws std::invalid_argument.
    EXPECT_THROW(DeviceConfig::fromJson(Json::parse(R"({"id":"1"})")), std::invalid_argument);
}

TEST(DeviceConfig, CopyWithKeepsIdentityFields)
{
    DeviceConfig d;
    d.id = QStringLiteral("1");
    d.name = QStringLiteral("Front door");
    d.username = QStringLiteral("operator");
    // Only host and port are given; fields left out keep the original's values.
    const DeviceConfig moved = d.copyWith({.host = QStringLiteral("10.0.0.2"), .port = 8080});
    EXPECT_EQ(moved.id, d.id);
    EXPECT_EQ(moved.name, d.name);
    EXPECT_EQ(moved.username, d.username);
    EXPECT_EQ(moved.host, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(moved.port, 8080);
}
