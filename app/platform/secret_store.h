#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace QKeychain {
class Job;
}

#include <map>
#include <optional>
#include <stdexcept>

class SecretStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's secure credential store: read, write and delete a secret by key.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // None when nothing is stored under the key. Throws SecretStoreError when the store fails.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString secret) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    // False when the platform has no secure store and secrets are kept for this run only.
    virtual bool persistent() const { return true; }
};

// For tests, and the session-only fallback when the platform has no secure store.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(bool persistent = true) : _persistent(persistent) {}
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;
    bool persistent() const override { return _persistent; }

    std::map<QString, QString> secrets;
    bool fail = false;

private:
    bool _persistent;
};

// Windows Credential Manager, macOS Keychain or the freedesktop Secret Service through QtKeychain.
// When the platform turns out to have no secure store, it says so once (persistent() becomes
// false) and keeps secrets in memory for the rest of the run: never in clear text on disk.
class KeychainSecretStore final : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;
    bool persistent() const override { return !_unavailable; }

private:
    // Runs one keychain job; false when the platform turned out to have no secure store.
    QCoro::Task<bool> _run(QKeychain::Job& job, QString key);

    bool _unavailable = false;
    bool _worked = false;
    MemorySecretStore _session{false};
};
