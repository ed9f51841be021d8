/*
 * Stores secrets through QtKeychain, with one job per call, each awaited as a coroutine.
 * KeychainSecretStore sends every read, write and removal to the platform store until a job shows
 * that no backend exists. From then on _unavailable stays set, and each call goes to a
 * MemorySecretStore that lasts only for this run. MemorySecretStore is a map that can be told to
 * fail.
 */
#include "app/platform/secret_store.h"

#include <QLoggingCategory>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcSecrets, "vantiro.secrets", QtWarningMsg)

namespace {

const QString kService = QStringLiteral("Vantiro Manager");

// Without a reachable Secret Service (a headless session, no D-Bus) the Linux backends answer
// with an unspecific error; until the store has worked once in this run, that counts as "no
// secure store" too.
bool noBackend(QKeychain::Error error, bool worked)
{
    // OtherError counts as no backend only until a job in this run has worked; after one success,
    // it is thrown as a real failure.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           (error == QKeychain::OtherError && !worked);
}

} // namespace

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key)
{
    if (fail)
        throw SecretStoreError("secret store failure");
    auto it = secrets.find(key);
    if (it == secrets.end())
        co_return std::nullopt;
    // A copy: QCoro 0.8 moves from an lvalue co_returned into a Task of another type.
    co_return std::optional<QString>(it->second);
}

QCoro::Task<> MemorySecretStore::write(QString key, QString secret)
{
    if (fail)
        throw SecretStoreError("secret store failure");
    secrets[key] = secret;
    co_return;
}

QCoro::Task<> MemorySecretStore::remove(QString key)
{
    if (fail)
        throw SecretStoreError("secret store failure");
    secrets.erase(key);
    co_return;
}

QCoro::Task<bool> KeychainSecretStore::_run(QKeychain::Job& job, QString key)
{
    // The job lives in the caller's coroutine frame, so it must not delete itself when it
    // finishes.
    job.setAutoDelete(false);
    job.setKey(key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    // EntryNotFound means the store works but holds nothing under the key; read() turns it into
    // none, and remove() treats it as done.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound) {
        _worked = true;
        co_return true;
    }
    if (!noBackend(job.error(), _worked))
        throw SecretStoreError(job.errorString().toStdString());
    // This stays set, so later calls skip the keychain; the caller also falls back to _session for
    // the current call.
    _unavailable = true;
    qCInfo(lcSecrets) << "no secure credential store; passwords are kept for this run only";
    co_return false;
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    if (!_unavailable) {
        QKeychain::ReadPasswordJob job(kService);
        if (co_await _run(job, key)) {
            if (job.error() == QKeychain::EntryNotFound)
                co_return std::nullopt;
            co_return job.textData();
        }
    }
    co_return co_await _session.read(key);
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString secret)
{
    if (!_unavailable) {
        QKeychain::WritePasswordJob job(kService);
        job.setTextData(secret);
        if (co_await _run(job, key))
            co_return;
    }
    co_await _session.write(key, secret);
}

QCoro::Task<> KeychainSecretStore::remove(QString key)
{
    if (!_unavailable) {
        QKeychain::DeletePasswordJob job(kService);
        if (co_await _run(job, key))
            co_return;
    }
    co_await _session.remove(key);
}
