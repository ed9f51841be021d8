#pragma once

#include <QByteArray>
#include <QString>

struct SelfSignedCertificate {
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};

// A fresh key and a self-signed certificate for `commonName`, made in memory at every start as
// a terminal does on first boot; nothing is written to disk. Throws std::runtime_error.
SelfSignedCertificate makeSelfSignedCertificate(const QString& commonName);
