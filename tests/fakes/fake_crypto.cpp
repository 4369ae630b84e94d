/*
 * Encrypts data under an RSA public key and turns text into AES-128-CBC hex and back, using
 * OpenSSL's EVP interface. newCommonKey() makes the 16 bytes that both AES functions require, and
 * they use them as key and IV alike. No state is kept between calls, so each message stands alone
 * and the same key and text give the same hex. Failures come back as nullopt, or as an empty array
 * from newCommonKey(), and never as an exception of OpenSSL's.
 */
#include "tests/fakes/fake_crypto.h"

#include "tests/fakes/openssl_handles.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace kestil::fake {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Drops spaces, then pads an odd count in front: "a 1f" becomes "0a1f" and gives the bytes 0x0a
// 0x1f. Empty text gives an empty array, not nullopt, so the caller has to test for that itself.
std::optional<QByteArray> readHex(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits.push_back(c);
    if (digits.size() % 2)
        digits.insert(digits.begin(), '0');
    QByteArray out;
    out.reserve(static_cast<qsizetype>(digits.size() / 2));
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int hi = hexValue(digits[i]);
        const int lo = hexValue(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

} // namespace

QByteArray newCommonKey()
{
    QByteArray key(16, '\0');
    // On failure the empty result cannot pass for a key, because the AES functions refuse anything
    // but 16 bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), 16) != 1)
        return {};
    return key;
}

std::optional<QByteArray> rsaOaepEncryptBase64(const QByteArray& publicKeyPem,
                                               const QByteArray& data)
{
    // The BIO reads the PEM text in place without copying it, so publicKeyPem must stay unchanged
    // while bio is in use.
    Bio bio(BIO_new_mem_buf(publicKeyPem.constData(), static_cast<int>(publicKeyPem.size())));
    if (!bio)
        return std::nullopt;
    PKey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key)
        return std::nullopt;
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    // Both digests have to match what the decrypting side uses, or it cannot undo the padding.
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha1()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha1()) <= 0)
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    size_t outLen = 0;
    // With a null output this call only reports the space needed. The second call fails if data is
    // too long for the key: with 2048 bits and SHA-1, OAEP leaves 256 - 42 = 214 bytes.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, static_cast<size_t>(data.size())) <= 0)
        return std::nullopt;
    QByteArray out(static_cast<qsizetype>(outLen), '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in,
                         static_cast<size_t>(data.size())) <= 0)
        return std::nullopt;
    out.resize(static_cast<qsizetype>(outLen));
    return out.toBase64();
}

std::optional<std::string> aesEncryptHex(const QByteArray& commonKey, const std::string& text)
{
    if (commonKey.size() != 16)
        return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(commonKey.constData());
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), EVP_aes_128_cbc(), key, key, nullptr) != 1)
        return std::nullopt;
    // PKCS#7 adds 1 to 16 bytes, so 16 extra are enough. A text of 5 bytes gives 16 bytes (32 hex
    // digits), one of 16 gives 32, and an empty one still gives a full block.
    std::string cipher(text.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    if (EVP_EncryptUpdate(ctx.get(), out, &n, reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + n, &tail) != 1)
        return std::nullopt;
    cipher.resize(static_cast<size_t>(n + tail));
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(cipher.size() * 2);
    // unsigned char matters here: a negative char shifted right would index before digits.
    for (unsigned char c : cipher) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

std::optional<std::string> aesDecryptHex(const QByteArray& commonKey, const std::string& hex)
{
    if (commonKey.size() != 16)
        return std::nullopt;
    const auto bytes = readHex(hex);
    // Padding means that even empty text encrypts to one block, so no bytes or a partial block
    // cannot be a message.
    if (!bytes || bytes->isEmpty() || bytes->size() % 16)
        return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(commonKey.constData());
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex2(ctx.get(), EVP_aes_128_cbc(), key, key, nullptr) != 1)
        return std::nullopt;
    std::string plain(static_cast<size_t>(bytes->size()) + 16, '\0');
    int n = 0;
    int tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The last block is held back until the Final call, which checks and strips the padding. A
    // wrong key mostly fails there, but can by chance pass and give garbage.
    if (EVP_DecryptUpdate(ctx.get(), out, &n,
                          reinterpret_cast<const unsigned char*>(bytes->constData()),
                          static_cast<int>(bytes->size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + n, &tail) != 1)
        return std::nullopt;
    plain.resize(static_cast<size_t>(n + tail));
    return plain;
}

} // namespace kestil::fake
