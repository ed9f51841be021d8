/*
 * Turns a caught failure into the operator's text by testing its dynamic type against the
 * program's exception classes in a fixed order and falling back to what(). The exception_ptr
 * overload rethrows to get a reference back and passes it to the same chain, so both overloads
 * give the same text for the same failure.
 */
#include "app/error_text.h"

#include "app/errors.h"
#include "app/isapi/answer_lost.h"
#include "app/isapi/answered_badly.h"

QString describeError(const std::exception& error, const QString& host)
{
    // This branch also catches AccountLockedException and RejectedBeforeException, whose message
    // is their own text rather than the rejection text plus a lock report.
    if (auto login = dynamic_cast<const AuthFailedException*>(&error))
        return login->message(); // with what the terminal said about the account's lock
    if (auto device = dynamic_cast<const DeviceException*>(&error))
        return device->message();
    if (auto answered = dynamic_cast<const AnsweredBadlyError*>(&error))
        return answered->message();
    if (auto lost = dynamic_cast<const AnswerLostError*>(&error))
        return lost->message() + QStringLiteral(" Check the device before trying again.");
    if (dynamic_cast<const TimeoutError*>(&error))
        return QStringLiteral("The device did not answer in time. Check the IP address, and that "
                              "this computer is on the same network as the device.");
    if (dynamic_cast<const SocketError*>(&error))
        return QStringLiteral("Can't reach ") + host +
               QStringLiteral(". Check the IP address, port and Wi-Fi.");
    if (dynamic_cast<const TlsError*>(&error))
        return QStringLiteral(
            "Secure (HTTPS) connection failed. Try turning HTTPS off, or check the port.");
    if (auto client = dynamic_cast<const HttpClientError*>(&error))
        return QStringLiteral("Connection problem: ") + client->message();
    return QString::fromUtf8(error.what());
}

QString describeError(const std::exception_ptr& error, const QString& host)
{
    // A null pointer means there was no failure, so the text is empty rather than "Unknown error".
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return describeError(e, host);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
