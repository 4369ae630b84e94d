/*
 * Ties OpenSSL's free functions to std::unique_ptr, so an early return releases whatever was made
 * before it.
 */
#pragma once
// Owning handles for the OpenSSL objects the fake uses.
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace kestil::fake {

// The free function is part of the type, so a handle needs no deleter passed in and cannot be
// given the wrong one.
template <auto Free> struct OpenSslDeleter
{
    template <typename T> void operator()(T* p) const { Free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY_free>>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, OpenSslDeleter<EVP_PKEY_CTX_free>>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, OpenSslDeleter<EVP_CIPHER_CTX_free>>;
using Bio = std::unique_ptr<BIO, OpenSslDeleter<BIO_free>>;
using Cert = std::unique_ptr<X509, OpenSslDeleter<X509_free>>;

} // namespace kestil::fake
