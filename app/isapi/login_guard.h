#pragma once

#include "app/errors.h"
#include "app/isapi/digest_client.h"
#include "app/isapi/login_lock.h"
#include "app/isapi/rejected_logins.h"
#include "app/device_config.h"

#include <QDateTime>
#include <QLockFile>
#include <QScopeGuard>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Clock;
class PreferencesStore;
struct AppServices;

// The one-failed-login guard of one terminal's client. Terminals lock an account after a few
// refused logins, so a password the terminal refused is never sent again (in this run or a
// later one) until the operator retries, nothing is sent while the terminal's lock lasts, and
// until a login is proven one program at a time logs in to the terminal.
class LoginGuard {
public:
    // What terminals said about logins is kept in the services' preferences store, which every
    // program of this user shares, so that no run sends a password another run saw refused.
    LoginGuard(const DeviceConfig& config, const AppServices& services, DigestClient& client);
    LoginGuard(const LoginGuard&) = delete;
    LoginGuard& operator=(const LoginGuard&) = delete;

    // Runs `action` inside the guard. Operations nest; only the innermost stores a refusal.
    template <typename T> QCoro::Task<T> run(std::function<QCoro::Task<T>()> action);
    // The operator's retry: the stored refusal goes and the next login is tried once more.
    void allowRetry();
    // The terminal took the login: the turn to log in passes to the next program at once,
    // since the operation that took it may run for long yet.
    void loginProven();
    // The terminal took these very credentials on another connection of this program: logging
    // in beside it needs no turn, which another program's slow login could keep for long.
    void provenBeside() { _provenBeside = true; }

    // The login as the stored refusals name it: the saved entry's id (else host:port), and
    // the address, which two entries of one terminal share.
    RejectedLogins::Login login() const;

private:
    // This run's key of the credentials, without the password in the clear.
    QString _credentialsKey() const;
    // Whether the stored refusals (of any run) hold this login; the operator's retry passes it.
    bool _rejectedBefore() const;
    // Refuses locally what is known to fail: these credentials refused before (in this run or
    // a stored one), or the account locked until a moment still to come.
    void _refuseKnownFailure() const;
    // Stores what the terminal's refusal tells later runs: the end of the account's lock, else
    // that the password is wrong.
    void _remember(const AuthFailedException& refusal) const;
    QDateTime _now() const;

    const DeviceConfig& _config;
    std::shared_ptr<PreferencesStore> _prefs;
    std::shared_ptr<Clock> _clock; // none: the system clock
    DigestClient& _client;
    // This program's turn to log in to the terminal (LoginLock), held by the operation that
    // took it until the login is proven or its refusal stored.
    std::shared_ptr<QLockFile> _loginTurn;
    // Expires with this guard, for the operation that waits for the turn.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    bool _retryAllowed = false; // until the terminal rejects the login again
    bool _provenBeside = false;
};

template <typename T>
QCoro::Task<T> LoginGuard::run(std::function<QCoro::Task<T>()> action)
{
    const QString key = _credentialsKey();
    _refuseKnownFailure();
    // Until the login is proven, one program at a time logs in to this terminal; an operation
    // inside another finds the turn taken by it.
    std::shared_ptr<QLockFile> turn;
    const std::weak_ptr<int> alive = _life;
    const auto release = qScopeGuard([this, &turn, alive] {
        if (turn && !alive.expired() && _loginTurn == turn)
            _loginTurn.reset();
    });
    if (!_client.loginProven() && !_provenBeside && !_loginTurn) {
        auto taking = LoginLock::take(login().address);
        std::unique_ptr<QLockFile> taken = co_await taking;
        if (alive.expired())
            throw HttpClientError(QStringLiteral("The connection to the device was closed."));
        if (!_client.loginProven() && !_loginTurn) {
            turn = std::move(taken);
            _loginTurn = turn;
        }
        // Whoever held the turn before stored what the terminal told it.
        _refuseKnownFailure();
    }
    try {
        co_return co_await action();
    } catch (const RejectedBeforeException&) {
        throw; // an inner guard refused: nothing new to store
    } catch (const AccountLockedException&) {
        throw;
    } catch (const AuthFailedException& refusal) {
        _retryAllowed = false;
        if (rejectedCredentials().insert(key).second)
            _remember(refusal);
        throw;
    }
}
