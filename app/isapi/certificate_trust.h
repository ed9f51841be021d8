#pragma once

#include <QString>

#include <memory>

class PreferencesStore;

// Decides whether a terminal's TLS certificate is trusted. Terminals present self-signed
// certificates, so trust is pinned on first use rather than taken from a certificate authority.
class CertificateTrust {
public:
    virtual ~CertificateTrust() = default;
    // `sha256` is the lower-case hexadecimal SHA-256 of the DER certificate the terminal
    // presented. Returns normally when trusted; throws DeviceException otherwise.
    virtual void check(const QString& sha256) = 0;
};

// A saved terminal: the first certificate seen is recorded under "certificate_sha256_" + id; a
// different one later is refused until the operator trusts it again by editing the device.
class PinnedCertificateTrust final : public CertificateTrust {
public:
    PinnedCertificateTrust(std::shared_ptr<PreferencesStore> prefs, QString deviceId);
    void check(const QString& sha256) override;

    static QString key(const QString& deviceId);
    // Forgets the pinned certificate, so that the next connection trusts what it finds.
    static void forget(PreferencesStore& prefs, const QString& deviceId);

private:
    std::shared_ptr<PreferencesStore> _prefs;
    QString _deviceId;
};

// A terminal that is not saved (the command-line tool's --host): only the certificate the user
// named is trusted; with none named every certificate is refused, and the refusal names the
// fingerprint so that the user can check it and pass it on.
class ExpectedCertificateTrust final : public CertificateTrust {
public:
    explicit ExpectedCertificateTrust(QString expectedSha256);
    void check(const QString& sha256) override;

private:
    QString _expected;
};
