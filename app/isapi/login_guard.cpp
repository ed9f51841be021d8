#include "app/isapi/login_guard.h"

#include "app/isapi/account_locks.h"
#include "app/isapi/login_address.h"
#include "app/platform/app_services.h"
#include "app/platform/clock.h"

#include <QCryptographicHash>

LoginGuard::LoginGuard(const DeviceConfig& config, const AppServices& services,
                       DigestClient& client)
    : _config(config), _prefs(services.prefs), _clock(services.clock), _client(client)
{
}

void LoginGuard::allowRetry()
{
    rejectedCredentials().erase(_credentialsKey());
    RejectedLogins(_prefs).remove(login());
    _retryAllowed = true; // even where the stored refusal could not be removed
}

void LoginGuard::loginProven()
{
    if (const auto turn = std::exchange(_loginTurn, nullptr))
        turn->unlock();
}

RejectedLogins::Login LoginGuard::login() const
{
    const QString address = loginAddress(_config.host, _config.port);
    return {_config.id.isEmpty() ? address : _config.id, _config.username, _config.password,
            address};
}

QString LoginGuard::_credentialsKey() const
{
    const QString material = _config.baseUrl() + QLatin1Char('|') + _config.username +
                             QLatin1Char('|') + _config.password;
    return QString::fromLatin1(
        QCryptographicHash::hash(material.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool LoginGuard::_rejectedBefore() const
{
    return !_retryAllowed && RejectedLogins(_prefs).contains(login());
}

void LoginGuard::_refuseKnownFailure() const
{
    if (rejectedCredentials().contains(_credentialsKey()) || _rejectedBefore())
        throw RejectedBeforeException();
    // Even the operator's retry waits: the terminal refuses every password until then.
    if (const auto until =
            AccountLocks(_prefs).lockedUntil(login().address, _config.username, _now()))
        throw AccountLockedException(*until);
}

void LoginGuard::_remember(const AuthFailedException& refusal) const
{
    if (!refusal.accountLocked()) {
        RejectedLogins(_prefs).add(login());
        return;
    }
    // The refusal of a locked account says nothing about the password, which may be the right
    // one once the lock ends; only the end is kept.
    if (const auto left = refusal.lockTimeLeft())
        AccountLocks(_prefs)
            .add(login().address, _config.username, _now().addSecs(left->count()));
}

QDateTime LoginGuard::_now() const
{
    return _clock ? _clock->now() : QDateTime::currentDateTime();
}
