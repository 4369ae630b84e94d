/*
 * Builds a small certificate chain in memory with OpenSSL and hands it to Qt as PEM. The
 * constructor makes two keys, a self-signed CA and a server certificate signed by it, converts
 * them to Qt's types and writes the CA to a temporary file. Each failure returns early with _valid
 * still false, so callers check isValid before using the configurations.
 */
#include "tests/fakes/test_pki.h"

#include "tests/fakes/openssl_handles.h"

#include <QFile>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kestil::fake {

namespace {

QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The BIO owns the bytes, so they are copied before it is freed.
    return QByteArray(data, static_cast<qsizetype>(size));
}

bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Values such as "hash" and "keyid" are computed from the certificates in this context, so the
    // subject's public key must already be set, and the issuer must already have its key
    // identifier.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so ext is freed whether or not it was added.
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for key, signed by issuerKey (self-signed when issuer is null).
Cert makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                     EVP_PKEY* issuerKey, bool isCa, const char* altNames = nullptr)
{
    Cert cert(X509_new());
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    if (!cert || X509_set_version(cert.get(), 2) != 1)
        return nullptr;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting an hour in the past tolerates small clock differences; the certificate then runs
    // for seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Kestil test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own signer, so its subject name must be complete before it
    // is copied as the issuer name below.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (isCa) {
        // The subject key identifier is what the server certificate's "keyid" extension refers to.
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert.get(), signer, NID_subject_alt_name, altNames) &&
             addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers all the fields and extensions above.
    // X509_sign returns the signature's size, so zero or less is failure.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

QByteArray certificatePem(X509* cert)
{
    Bio bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    return bioText(bio.get());
}

} // namespace

TestPki::TestPki(const QByteArray& serverNames)
{
    // P-256 keys: quick to make, also under the sanitizers.
    PKey caKey(EVP_EC_gen("P-256"));
    PKey serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey)
        return;
    Cert ca = makeCertificate(caKey.get(), "Kestil test CA", 1, nullptr, caKey.get(), true);
    if (!ca)
        return;
    // Names without DNS:localhost also get another common name, so a certificate meant not to
    // match does not mention localhost there either.
    const QByteArray commonName = serverNames.contains("DNS:localhost") ? "localhost" : "relay";
    Cert server = makeCertificate(serverKey.get(), commonName.constData(), 2, ca.get(), caKey.get(),
                                  false, serverNames.constData());
    if (!server)
        return;

    Bio keyBio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and QSslKey can read it without a
    // passphrase.
    if (PEM_write_bio_PrivateKey(keyBio.get(), serverKey.get(), nullptr, nullptr, 0, nullptr,
                                 nullptr) != 1)
        return;
    const QByteArray caPem = certificatePem(ca.get());
    _ca = QSslCertificate(caPem, QSsl::Pem);
    _server = QSslCertificate(certificatePem(server.get()), QSsl::Pem);
    _serverKey = QSslKey(bioText(keyBio.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);

    _dir = std::make_unique<QTemporaryDir>();
    if (!_dir->isValid())
        return;
    _caFile = _dir->filePath(QStringLiteral("test-ca.pem"));
    QFile file(_caFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(caPem) != caPem.size())
        return;
    // Closing flushes the PEM, so a reader that opens caFile() by path finds the whole text once
    // isValid() is true.
    file.close();
    _valid = !_ca.isNull() && !_server.isNull() && !_serverKey.isNull();
}

QSslConfiguration TestPki::serverConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(_server);
    config.setPrivateKey(_serverKey);
    // The server asks clients for no certificate; how a client checks the server is up to its own
    // configuration.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

QSslConfiguration TestPki::clientConfiguration() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Added to the default configuration rather than replacing its CA list.
    config.addCaCertificate(_ca);
    return config;
}

} // namespace kestil::fake
