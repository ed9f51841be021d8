#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class PreferencesStore;

// Accounts that terminals reported locked, with the moment each lock ends, kept in the
// preferences store under "account_locks_v1" so that no program logs in to a locked account
// before then: the terminal refuses every password meanwhile, and each try may start the lock
// again. Only the address, the user name and the end are kept, never a password.
class AccountLocks {
public:
    // Without a store (null) nothing is kept.
    explicit AccountLocks(std::shared_ptr<PreferencesStore> prefs);

    // When the lock of `username` at `address` (loginAddress()) ends, if it has not ended at
    // `now`. Reading failures count as "not locked": the terminal's own answer decides then.
    std::optional<QDateTime> lockedUntil(const QString& address, const QString& username,
                                         const QDateTime& now) const;
    // Failures to write are ignored: the terminal still says so at the next login.
    void add(const QString& address, const QString& username, const QDateTime& until);

    static const QString key;

private:
    std::shared_ptr<PreferencesStore> _prefs;
};
