#pragma once

#include "app/json.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>

class PreferencesStore;

// Logins that terminals refused, kept in the preferences store under "rejected_logins_v1" so
// that the guard holds across runs of the app and of the command-line tool: a nightly job with a
// stale password would otherwise cost one failed login per run until the terminal locks the
// account for everyone. Each entry holds the terminal, the user name and a PBKDF2 hash of the
// refused password with a salt of its own, never the password. The app and many command-line
// runs share the store, so every change is a locked read-modify-write of what is stored now.
class RejectedLogins {
public:
    struct Login {
        QString terminal; // the saved entry's id, or host:port for a terminal that is not saved
        QString username;
        QString password;
        // host:port, also matched: two saved entries of one terminal, or a saved one and the
        // same address named directly, share what the terminal refused.
        QString address; // loginAddress()
    };

    // Without a store (null) nothing is kept; the in-run guard of the service still holds.
    explicit RejectedLogins(std::shared_ptr<PreferencesStore> prefs);

    // Reading failures count as "not refused": the terminal's own answer decides then.
    bool contains(const Login& login) const;
    // Failures to write are ignored here and below: a refusal not stored lasts for this run.
    void add(const Login& login);
    // The operator asked to try this password once more.
    void remove(const Login& login);
    // The terminal got a new password or user, or was removed: nothing refused before applies.
    // An empty `username` forgets every user of the terminal.
    void forget(const QString& terminal, const QString& username = {});

    static const QString key;

private:
    void _drop(const std::function<bool(const Json&)>& dropped);

    std::shared_ptr<PreferencesStore> _prefs;
};

// Credential keys rejected by a terminal during this run of the program, shared by every service.
std::set<QString>& rejectedCredentials();
