/*
 * Two policies for a terminal's certificate fingerprint. PinnedCertificateTrust keeps one
 * fingerprint per device id in the preferences store. The first check with nothing stored records
 * the presented fingerprint, and later checks compare case-insensitively and throw
 * CertificateChangedException carrying the presented one. ExpectedCertificateTrust compares
 * against one fingerprint given up front and throws a DeviceException that names the presented
 * one.
 */
#include "app/isapi/certificate_trust.h"

#include "app/errors.h"
#include "app/isapi/certificate_changed.h"
#include "app/platform/preferences_store.h"

PinnedCertificateTrust::PinnedCertificateTrust(std::shared_ptr<PreferencesStore> prefs,
                                               QString deviceId)
    : _prefs(std::move(prefs)), _deviceId(std::move(deviceId))
{
}

QString PinnedCertificateTrust::key(const QString& deviceId)
{
    return QStringLiteral("certificate_sha256_") + deviceId;
}

void PinnedCertificateTrust::forget(PreferencesStore& prefs, const QString& deviceId)
{
    prefs.remove(key(deviceId));
}

void PinnedCertificateTrust::check(const QString& sha256)
{
    const auto pinned = _prefs->text(key(_deviceId));
    // An empty stored value counts as nothing pinned, so the presented fingerprint is stored and
    // trusted.
    if (!pinned || pinned->isEmpty()) {
        _prefs->setValue(key(_deviceId), sha256);
        return;
    }
    if (pinned->compare(sha256, Qt::CaseInsensitive) != 0)
        throw CertificateChangedException(sha256);
}

ExpectedCertificateTrust::ExpectedCertificateTrust(QString expectedSha256)
    : _expected(expectedSha256.remove(QLatin1Char(':')).toLower())
{
}

void ExpectedCertificateTrust::check(const QString& sha256)
{
    if (!_expected.isEmpty() && _expected == sha256.toLower())
        return;
    throw DeviceException(QStringLiteral("The terminal's certificate is not trusted. Its SHA-256 "
                                         "fingerprint is ") +
                          sha256 +
                          QStringLiteral("; check it and pass it with --trust-certificate."));
}
