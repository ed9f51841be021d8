/*
 * Checks the user-facing text describeError gives for each kind of failure.
 */
#include "app/errors.h"
#include "app/error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(DescribeError, EachKindHasItsText)
{
    const QString host = QStringLiteral("10.1.1.5");
    struct Case {
        std::exception_ptr error;
        QString expected;
    };
    // The host appears only in the socket error text; AuthFailed appends its detail;
    // DeviceException and std::runtime_error pass their message through unchanged; HttpClientError
    // gets a "Connection problem:" prefix.
    const Case cases[] = {
        {std::make_exception_ptr(AuthFailedException()),
         QStringLiteral("The device rejected the username or password.")},
        {std::make_exception_ptr(
             AuthFailedException(QStringLiteral("The account is locked for another 30 minutes."))),
         QStringLiteral("The device rejected the username or password. The account is locked for "
                        "another 30 minutes.")},
        {std::make_exception_ptr(RejectedBeforeException()),
         QStringLiteral("The device rejected this password before, so it was not sent again.")},
        {std::make_exception_ptr(DeviceException(QStringLiteral("Card busy"), 400)),
         QStringLiteral("Card busy")},
        {std::make_exception_ptr(TimeoutError(QStringLiteral("timed out"))),
         QStringLiteral("The device did not answer in time. Check the IP address, and that this "
                        "computer is on the same network as the device.")},
        {std::make_exception_ptr(SocketError(QStringLiteral("Connection refused"))),
         QStringLiteral("Can't reach 10.1.1.5. Check the IP address, port and Wi-Fi.")},
        {std::make_exception_ptr(TlsError(QStringLiteral("handshake"))),
         QStringLiteral("Secure (HTTPS) connection failed. Try turning HTTPS off, or check the "
                        "port.")},
        {std::make_exception_ptr(HttpClientError(QStringLiteral("Protocol error"))),
         QStringLiteral("Connection problem: Protocol error")},
        {std::make_exception_ptr(std::runtime_error("odd failure")), QStringLiteral("odd failure")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describeError(c.error, host), c.expected);
}
