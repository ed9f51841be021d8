#pragma once

#include "app/errors.h"

// A saved terminal presented another certificate than the one pinned for it. `presented` is
// the new one's SHA-256 fingerprint (lower-case hexadecimal), for the operator to check before
// trusting it.
class CertificateChangedException : public DeviceException {
public:
    explicit CertificateChangedException(QString presented)
        : DeviceException(QStringLiteral(
              "The terminal's security certificate changed since the last connection. That "
              "happens when a terminal is replaced or reset, but it can also mean that another "
              "device answers at its address. Use Edit device to check the new certificate and "
              "trust it.")),
          _presented(std::move(presented))
    {
    }
    const QString& presented() const { return _presented; }

private:
    QString _presented;
};
