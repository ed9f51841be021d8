#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

// Every failure the program raises travels as one of these exceptions, through co_await, up to
// the screen or command that started the operation; describeError turns them into the operator's
// text.
class VantiroError : public std::exception {
public:
    explicit VantiroError(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}
    const QString& message() const { return _message; }
    const char* what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

// A failure reported by (or about) the terminal; `message` is shown to the operator unchanged.
class DeviceException : public VantiroError {
public:
    explicit DeviceException(QString message, std::optional<int> statusCode = std::nullopt)
        : VantiroError(std::move(message)), _statusCode(statusCode) {}
    std::optional<int> statusCode() const { return _statusCode; }

private:
    std::optional<int> _statusCode;
};

// The terminal rejected the user name or password.
class AuthFailedException : public VantiroError {
public:
    AuthFailedException() : VantiroError(text()) {}
    // `lockReport`: what the terminal said about the account's lock, for the operator.
    // `accountLocked`: the terminal refused because the account is locked, which says nothing
    // about this password.
    // `lockTimeLeft`: how long the lock holds, when the terminal said so.
    explicit AuthFailedException(const QString& lockReport, bool accountLocked = false,
                                 std::optional<std::chrono::seconds> lockTimeLeft = std::nullopt)
        : VantiroError(lockReport.isEmpty() ? text() : text() + QLatin1Char(' ') + lockReport),
          _accountLocked(accountLocked), _lockTimeLeft(lockTimeLeft) {}
    static QString text() { return QStringLiteral("The device rejected the username or password."); }
    bool accountLocked() const { return _accountLocked; }
    std::optional<std::chrono::seconds> lockTimeLeft() const { return _lockTimeLeft; }

protected:
    struct OwnText {};
    AuthFailedException(OwnText, QString message) : VantiroError(std::move(message)) {}

private:
    bool _accountLocked = false;
    std::optional<std::chrono::seconds> _lockTimeLeft;
};

// The terminal said that it locked the account until `until`, which has not passed: nothing
// was sent, because a login now is refused whatever the password and may extend the lock.
class AccountLockedException : public AuthFailedException {
public:
    explicit AccountLockedException(const QDateTime& until)
        : AuthFailedException(OwnText{}, text(until)), _until(until) {}
    static QString text(const QDateTime& until)
    {
        return QStringLiteral("The device locked this account until ") +
               until.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("; nothing is sent to it before then.");
    }
    const QDateTime& until() const { return _until; }

private:
    QDateTime _until;
};

// These credentials were rejected by this terminal before, in this run or an earlier one, so
// nothing was sent: a terminal locks the account after a few failures, and a scheduled job
// with a stale password would otherwise lock out everyone else.
class RejectedBeforeException : public AuthFailedException {
public:
    RejectedBeforeException() : AuthFailedException(OwnText{}, text()) {}
    static QString text()
    {
        return QStringLiteral("The device rejected this password before, so it was not sent again.");
    }
};

// Transport failures, made from socket errors in one place (the terminal connection).
class TimeoutError : public VantiroError {
public:
    using VantiroError::VantiroError;
};

class SocketError : public VantiroError {
public:
    using VantiroError::VantiroError;
};

class TlsError : public VantiroError {
public:
    using VantiroError::VantiroError;
};

class HttpClientError : public VantiroError {
public:
    using VantiroError::VantiroError;
};
