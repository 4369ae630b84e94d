#pragma once

#include "KestilLib/kestil_json.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct evp_pkey_st;

namespace kestil {

// Keys of one local link and the payload transformations the controller speaks.
// The controller uses the common key both as AES key and as IV, restarted for every payload,
// and never authenticates itself: this is its protocol, not a choice of ours.
class SecureData
{
public:
    // Reads a PKCS#1 or PKCS#8 private key PEM text. An invalid text gives an object with
    // isValid() false, which can neither export a public key nor read a common key.
    explicit SecureData(const std::string& privateKeyPem);
    ~SecureData();
    SecureData(SecureData&&) noexcept;
    SecureData& operator=(SecureData&&) noexcept;
    SecureData(const SecureData&) = delete;
    SecureData& operator=(const SecureData&) = delete;

    // A new RSA-2048 private key as PKCS#1 PEM text; empty on failure.
    static std::string generatePrivateKeyPEM();

    bool isValid() const { return _privateKey != nullptr; }
    bool hasCommonKey() const { return _commonKey.size() == 16; }

    std::string privateKeyPEM() const;
    std::string publicKeyPEM() const;

    // Sets the common key from the key reply's "common_key" text; false when it cannot be read.
    bool setCommonKey(const std::string& base64Text);
    // Raw key, for tests and for links that receive it some other way.
    bool setCommonKeyBytes(const std::vector<unsigned char>& key);

    // Hex text of the encrypted text, or nullopt without a common key or on failure.
    std::optional<std::string> encrypt(const std::string& text) const;
    // Without a common key the text is returned unchanged; nullopt on bad hex or bad padding.
    std::optional<std::string> decrypt(const std::string& hexText) const;
    // Decrypts `size` bytes of cipher text where they are; the length of the plain text, or
    // nullopt without a common key, for a size that is no whole number of blocks, or on bad
    // padding.
    std::optional<size_t> decryptInPlace(unsigned char* data, size_t size) const;

    // Encrypts the payload of an "enc" frame in place. False (frame untouched) when the
    // payload cannot be encrypted; the link then sends nothing.
    bool encryptPacket(Json& frame) const;
    // The frame with its "enc" payload decrypted, or the frame as received on any failure.
    // A payload nested deeper than the frame may hold (json::maxDepth in all) sets `why` to
    // tooDeep: the caller drops that frame.
    Json decryptPacket(Json frame, json::Refusal* why = nullptr) const;

    // Hex text to bytes: either case, spaces ignored, odd length gets a leading "0".
    static std::optional<std::vector<unsigned char>> fromHex(const std::string& hex);
    // The value of a hexadecimal digit of either case, -1 for anything else. Inline: the
    // receive path calls it for every character of a payload.
    static int hexDigit(char32_t c) { return c < 256 ? kHexDigitValues[c] : -1; }
    static std::string toHex(const std::vector<unsigned char>& bytes);

private:
    // Digit values of every byte; -1 for a byte that is no hexadecimal digit.
    static constexpr std::array<signed char, 256> kHexDigitValues = [] {
        std::array<signed char, 256> table{};
        table.fill(-1);
        for (int i = 0; i < 10; ++i)
            table['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            table['a' + i] = static_cast<signed char>(10 + i);
            table['A' + i] = static_cast<signed char>(10 + i);
        }
        return table;
    }();

    struct KeyDeleter
    {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyDeleter> _privateKey;
    std::vector<unsigned char> _commonKey;
};

} // namespace kestil
