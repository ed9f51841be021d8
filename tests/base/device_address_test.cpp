/*
 * Checks isDeviceHost and parseDevicePort on accepted and rejected input.
 */
#include "app/device_address.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceAddressTest, HostsAreAddressesOrNamesWithoutSchemePathOrPort)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Surrounding spaces and a trailing dot are accepted; a scheme, path, port, brackets,
    // underscore, inner space or leading hyphen is rejected.
    const Case cases[] = {
        {"192.168.1.64", true},  {" 10.0.0.5 ", true},       {"::1", true},
        {"fe80::1", true},       {"door-1.local", true},     {"terminal.", true},
        {"", false},             {"   ", false},             {"http://10.0.0.5", false},
        {"10.0.0.5/x", false},   {"10.0.0.5:8080", false},   {"-door", false},
        {"door_1", false},       {"a b", false},             {"[::1]", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDeviceHost(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(DeviceAddressTest, PortsAreWholeNumbersFromOneTo65535)
{
    struct Case {
        const char* text;
        std::optional<int> port;
    };
    // Only plain digits from 1 to 65535 parse; zero, 65536, signs, letters and fractions give no
    // port.
    const Case cases[] = {
        {"80", 80}, {"1", 1},   {"65535", 65535},   {"0", std::nullopt},   {"65536", std::nullopt},
        {"", std::nullopt}, {"-1", std::nullopt}, {"8o", std::nullopt}, {"80.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDevicePort(QString::fromUtf8(c.text)), c.port) << c.text;
}

} // namespace
