#include "app/isapi/login_address.h"

#include <gtest/gtest.h>

namespace {

struct Spelling {
    const char* host;
    int port;
    const char* address;
};

// One terminal is one address to the login guard however the operator wrote it; names it
// cannot know without asking the network stay as written.
TEST(LoginAddress, EverySpellingOfOneAddressIsOneKey)
{
    const Spelling spellings[] = {
        {"127.0.0.1", 80, "localhost:80"},
        {"localhost", 80, "localhost:80"},
        {"LocalHost.", 80, "localhost:80"},
        {" localhost ", 8080, "localhost:8080"},
        {"door.localhost", 80, "localhost:80"},
        {"::1", 80, "localhost:80"},
        {"[::1]", 80, "localhost:80"},
        {"0:0:0:0:0:0:0:1", 80, "localhost:80"},
        {"::ffff:127.0.0.1", 80, "localhost:80"},
        {"127.0.0.2", 80, "127.0.0.2:80"},
        {"::ffff:192.168.1.64", 443, "192.168.1.64:443"},
        {"192.168.1.64", 443, "192.168.1.64:443"},
        {"FE80:0:0:0:0:0:0:1", 80, "[fe80::1]:80"},
        {"Door-1.Example.COM.", 80, "door-1.example.com:80"},
        {"localhost.example.com", 80, "localhost.example.com:80"},
    };
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.host);
        EXPECT_EQ(loginAddress(QString::fromLatin1(s.host), s.port).toStdString(),
                  std::string(s.address));
    }
}

TEST(LoginAddress, StoredAddressesAreReadInTheSameSpelling)
{
    // An unbracketed "::1:8000" is split at its last colon, so 8000 is taken as the port. Text
    // with no port comes back unchanged.
    const std::pair<const char*, const char*> stored[] = {
        {"127.0.0.1:8000", "localhost:8000"},
        {"::1:8000", "localhost:8000"},
        {"[fe80::1]:80", "[fe80::1]:80"},
        {"Gate.lan:80", "gate.lan:80"},
        {"no port", "no port"},
    };
    for (const auto& [text, address] : stored)
        EXPECT_EQ(loginAddress(QString::fromLatin1(text)).toStdString(), std::string(address))
            << text;
}

} // namespace
