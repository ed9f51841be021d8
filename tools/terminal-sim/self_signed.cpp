/*
 * Makes a P-256 key and a version 3 X.509 certificate signed by that same key, then writes both as
 * PEM into memory buffers and copies them out. The key, certificate and buffers are held by
 * unique_ptrs with the matching OpenSSL free function, so they are released when a step throws
 * through require.
 */
#include "tools/terminal-sim/self_signed.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace {

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("cannot make the certificate: ") + what);
}

QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    // BIO_get_mem_data points into the buffer's own storage. QByteArray copies it, so the result
    // outlives the Bio freed on return.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

} // namespace

SelfSignedCertificate makeSelfSignedCertificate(const QString& commonName)
{
    Key key(EVP_EC_gen("prime256v1"));
    require(key != nullptr, "key generation failed");

    Cert cert(X509_new());
    require(cert != nullptr, "X509_new failed");
    // The version field counts from zero, so 2 means X.509 v3.
    require(X509_set_version(cert.get(), 2) == 1, "version");
    unsigned char serial[8];
    // Eight random bytes make the serial, so certificates made at different starts almost never
    // share one.
    require(RAND_bytes(serial, sizeof serial) == 1, "serial");
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    require(serialNumber != nullptr &&
                BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get())) != nullptr,
            "serial");
    BN_free(serialNumber);
    // Valid from a day back, so a client whose clock runs behind still accepts it, until ten
    // 365-day years ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    require(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                                       -1, 0) == 1,
            "subject");
    // The issuer is set to the subject name, which makes the certificate self-signed.
    require(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
    require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    Bio certBio(BIO_new(BIO_s_mem()));
    Bio keyBio(BIO_new(BIO_s_mem()));
    require(certBio && keyBio, "memory");
    require(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "certificate PEM");
    // No cipher and no passphrase: the private key PEM is unencrypted.
    require(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                     nullptr) == 1,
            "key PEM");
    return {bioText(certBio.get()), bioText(keyBio.get())};
}
