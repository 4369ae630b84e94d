/*
 * Holds an RSA private key and a 16-byte AES key, and uses them to turn text and the payloads of
 * "enc" JSON frames into hex cipher text and back. The RSA key is read from PEM or generated. Its
 * public half can be exported, and setCommonKey uses the private half to unwrap the AES key from
 * base64. The AES key has to be set before anything can be encrypted, while the decrypting calls
 * for text and frames pass their input on as plain text until then. OpenSSL failures come back as
 * empty strings, false or nullopt, or as the frame unchanged.
 */
#include "KestilLib/secure_data.h"

#include <openssl/bio.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace kestil {

namespace {

// These deleters let each early return below release its OpenSSL object through the matching free
// function.
struct BioDeleter
{
    void operator()(BIO* b) const { BIO_free(b); }
};
struct PkeyCtxDeleter
{
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct EncodeCtxDeleter
{
    void operator()(EVP_ENCODE_CTX* c) const { EVP_ENCODE_CTX_free(c); }
};
struct EncoderCtxDeleter
{
    void operator()(OSSL_ENCODER_CTX* c) const { OSSL_ENCODER_CTX_free(c); }
};

std::string stripFinalLineFeed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::optional<std::vector<unsigned char>> base64Decode(const std::string& text)
{
    std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxDeleter> ctx(EVP_ENCODE_CTX_new());
    if (!ctx)
        return std::nullopt;
    // Four characters give three bytes, and the extra 3 covers the rounding: 344 characters get
    // 261 bytes of room for at most 258.
    std::vector<unsigned char> out(text.size() * 3 / 4 + 3);
    int len = 0;
    int total = 0;
    EVP_DecodeInit(ctx.get());
    // Only a negative result is an error: 0 means the end of the data was reached and 1 that more
    // could follow.
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &len,
                         reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<int>(text.size())) < 0)
        return std::nullopt;
    total = len;
    // Fails when characters are left over that do not fill a group of four, so truncated text is
    // refused.
    if (EVP_DecodeFinal(ctx.get(), out.data() + total, &len) != 1)
        return std::nullopt;
    total += len;
    out.resize(static_cast<size_t>(total));
    return out;
}

// One AES-128-CBC pass with PKCS#7 padding from `in` to `out`, which may be the same buffer;
// key and IV are the same 16 bytes. Returns the bytes written.
std::optional<size_t> aesCbcInto(bool encrypting, const std::vector<unsigned char>& key,
                                 const unsigned char* in, size_t size, unsigned char* out)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), EVP_aes_128_cbc(), key.data(), key.data(),
                                   encrypting ? 1 : 0, nullptr) != 1)
        return std::nullopt;
    int len = 0;
    // When decrypting, the last block is held back here, because its padding can only be checked
    // once the input has ended.
    if (EVP_CipherUpdate(ctx.get(), out, &len, in, static_cast<int>(size)) != 1)
        return std::nullopt;
    int total = len;
    // Encrypting writes the padded last block here; decrypting checks and strips the padding, so a
    // wrong key usually shows up as a failure at this call.
    if (EVP_CipherFinal_ex(ctx.get(), out + total, &len) != 1)
        return std::nullopt;
    return static_cast<size_t>(total + len);
}

std::optional<std::vector<unsigned char>> aesCbc(bool encrypting,
                                                 const std::vector<unsigned char>& key,
                                                 const unsigned char* data, size_t size)
{
    // Padding adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32.
    std::vector<unsigned char> out(size + 16);
    const auto written = aesCbcInto(encrypting, key, data, size, out.data());
    if (!written)
        return std::nullopt;
    out.resize(*written);
    return out;
}

} // namespace

void SecureData::KeyDeleter::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

SecureData::SecureData(const std::string& privateKeyPem)
{
    std::unique_ptr<BIO, BioDeleter> bio(
        BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
    if (bio)
        _privateKey.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // A key of another type is dropped, as setCommonKey relies on RSA padding; the object then
    // acts as if no key had been read.
    if (_privateKey && EVP_PKEY_get_base_id(_privateKey.get()) != EVP_PKEY_RSA)
        _privateKey.reset();
}

SecureData::~SecureData() = default;
SecureData::SecureData(SecureData&& other) noexcept = default;
SecureData& SecureData::operator=(SecureData&& other) noexcept = default;

std::string SecureData::generatePrivateKeyPEM()
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key)
        return {};
    SecureData holder("");
    // The holder owns the key from here on and frees it on return.
    holder._privateKey.reset(key);
    return holder.privateKeyPEM();
}

std::string SecureData::privateKeyPEM() const
{
    if (!_privateKey)
        return {};
    // "type-specific" writes the PKCS#1 RSAPrivateKey form.
    std::unique_ptr<OSSL_ENCODER_CTX, EncoderCtxDeleter> ctx(OSSL_ENCODER_CTX_new_for_pkey(
        _privateKey.get(), EVP_PKEY_KEYPAIR, "PEM", "type-specific", nullptr));
    // The context can be created without an encoder that fits the key, so the count is checked as
    // well.
    if (!ctx || OSSL_ENCODER_CTX_get_num_encoders(ctx.get()) == 0)
        return {};
    unsigned char* data = nullptr;
    size_t len = 0;
    if (OSSL_ENCODER_to_data(ctx.get(), &data, &len) != 1)
        return {};
    std::string text(reinterpret_cast<const char*>(data), len);
    // The buffer belongs to the caller and holds the private key, so it is wiped as it is freed,
    // after the copy is made.
    OPENSSL_clear_free(data, len);
    return stripFinalLineFeed(std::move(text));
}

std::string SecureData::publicKeyPEM() const
{
    if (!_privateKey)
        return {};
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), _privateKey.get()) != 1)
        return {};
    char* data = nullptr;
    // The pointer leads into the BIO's own memory: it is copied before the BIO goes and not freed
    // here.
    const long len = BIO_get_mem_data(bio.get(), &data);
    return stripFinalLineFeed(std::string(data, static_cast<size_t>(len)));
}

bool SecureData::setCommonKey(const std::string& base64Text)
{
    if (!_privateKey)
        return false;
    std::string text;
    text.reserve(base64Text.size());
    for (char c : base64Text)
        if (c != '\n' && c != '\r')
            text.push_back(c);
    const auto cipher = base64Decode(text);
    const int blockSize = EVP_PKEY_get_size(_privateKey.get());
    // The cipher text must be whole RSA blocks, each as long as the modulus: with a 2048-bit key,
    // 256 or 512 bytes pass and 300 do not.
    if (!cipher || cipher->empty() || blockSize <= 0 ||
        cipher->size() % static_cast<size_t>(blockSize) != 0)
        return false;

    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> ctx(
        EVP_PKEY_CTX_new_from_pkey(nullptr, _privateKey.get(), nullptr));
    // Both OAEP digests are SHA-1 and must match what the sender used, or the blocks do not
    // decrypt.
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha1()) != 1 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha1()) != 1)
        return false;

    std::vector<unsigned char> plain;
    for (size_t offset = 0; offset < cipher->size(); offset += static_cast<size_t>(blockSize)) {
        size_t outLen = 0;
        const unsigned char* block = cipher->data() + offset;
        // With no output buffer this call only gives an upper bound for the length; the second
        // call sets the real one.
        if (EVP_PKEY_decrypt(ctx.get(), nullptr, &outLen, block, static_cast<size_t>(blockSize)) !=
            1)
            return false;
        std::vector<unsigned char> part(outLen);
        if (EVP_PKEY_decrypt(ctx.get(), part.data(), &outLen, block,
                             static_cast<size_t>(blockSize)) != 1)
            return false;
        plain.insert(plain.end(), part.begin(), part.begin() + static_cast<long>(outLen));
    }
    // The joined blocks must come to exactly 16 bytes. On any failure, here or above, the common
    // key held before stays in place.
    return setCommonKeyBytes(plain);
}

bool SecureData::setCommonKeyBytes(const std::vector<unsigned char>& key)
{
    if (key.size() != 16)
        return false;
    _commonKey = key;
    return true;
}

std::optional<std::string> SecureData::encrypt(const std::string& text) const
{
    if (!hasCommonKey())
        return std::nullopt;
    const auto out =
        aesCbc(true, _commonKey, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    if (!out)
        return std::nullopt;
    return toHex(*out);
}

// Without a common key the text comes back as given, where encrypt gives nullopt.
std::optional<std::string> SecureData::decrypt(const std::string& hexText) const
{
    if (!hasCommonKey())
        return hexText;
    auto bytes = fromHex(hexText);
    if (!bytes)
        return std::nullopt;
    const auto size = decryptInPlace(bytes->data(), bytes->size());
    if (!size)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->begin() + static_cast<long>(*size));
}

// Returns the length of the plain text, which is shorter than `size` by the padding. The buffer is
// overwritten as it goes, so after a failure its content may no longer be the cipher text.
std::optional<size_t> SecureData::decryptInPlace(unsigned char* data, size_t size) const
{
    // Padded cipher text is at least one block long and always whole blocks.
    if (!hasCommonKey() || size == 0 || size % 16 != 0)
        return std::nullopt;
    return aesCbcInto(false, _commonKey, data, size, data);
}

// Encrypts the second item of the list at index 2, as in ["enc", x, [y, payload]]. A frame of
// another shape is left alone and still counts as success; false means only that the payload could
// not be encrypted.
bool SecureData::encryptPacket(Json& frame) const
{
    if (!frame.is_array() || frame.empty() || frame[0] != "enc")
        return true;
    if (frame.size() < 3 || !frame[2].is_array() || frame[2].size() < 2)
        return true;
    // The payload is encrypted as JSON text, so a string keeps its quotes and decryptPacket gets
    // the same type back.
    const auto hex = encrypt(frame[2][1].dump());
    if (!hex)
        return false;
    frame[2][1] = *hex;
    return true;
}

// The reverse of encryptPacket. A payload that cannot be decrypted or parsed stays in the frame as
// the text received. `why` is handed only to the parser, so a failure in the hex or the cipher
// does not set it.
Json SecureData::decryptPacket(Json frame, json::Refusal* why) const
{
    if (!frame.is_array() || frame.empty() || frame[0] != "enc")
        return frame;
    if (frame.size() < 3 || !frame[2].is_array() || frame[2].size() < 2 || !frame[2][1].is_string())
        return frame;
    // The payload sits two arrays deep in the frame, so the parser gets two levels less and the
    // frame as a whole stays within maxDepth.
    if (!hasCommonKey()) {
        // Without a key the payload text is read as it stands.
        Json payload =
            json::parse(frame[2][1].get_ref<const std::string&>(), why, json::maxDepth - 2);
        if (payload.is_discarded())
            return frame;
        frame[2][1] = std::move(payload);
        return frame;
    }
    auto bytes = fromHex(frame[2][1].get_ref<const std::string&>());
    const auto size = bytes ? decryptInPlace(bytes->data(), bytes->size()) : std::nullopt;
    if (!size)
        return frame;
    // The parser rejects ill-formed UTF-8 as well as text that is not JSON.
    Json payload =
        json::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), *size), why,
                    json::maxDepth - 2);
    if (payload.is_discarded())
        return frame;
    frame[2][1] = std::move(payload);
    return frame;
}

// The first pass checks and counts the digits, so the second can convert them without a check.
// Spaces are skipped, and an empty text gives no bytes.
std::optional<std::vector<unsigned char>> SecureData::fromHex(const std::string& hex)
{
    size_t digits = 0;
    for (char c : hex) {
        if (c == ' ')
            continue;
        if (SecureData::hexDigit(static_cast<unsigned char>(c)) < 0)
            return std::nullopt;
        ++digits;
    }
    // An odd count reads as if a leading "0" were there.
    std::vector<unsigned char> out((digits + 1) / 2);
    // For "abc" there are 3 digits and 2 bytes: the index starts at 1, so "a" fills the low half
    // of the first byte, giving 0a bc.
    size_t index = digits % 2; // position of the next digit in a byte-aligned stream
    for (char c : hex) {
        if (c == ' ')
            continue;
        const auto value =
            static_cast<unsigned char>(SecureData::hexDigit(static_cast<unsigned char>(c)));
        unsigned char& byte = out[index / 2];
        // An even index sets the high half and an odd one adds the low half; an odd start relies
        // on the bytes being zero at first.
        byte = static_cast<unsigned char>(index % 2 == 0 ? value << 4 : byte | value);
        ++index;
    }
    return out;
}

std::string SecureData::toHex(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace kestil
