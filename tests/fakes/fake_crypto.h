#pragma once
// The fake controller's side of the local link's crypto, written apart from the client's
// SecureData on purpose: a mistake made in both places cannot make the two agree.
// Key = IV, restarted per message, is what the controller speaks.

#include <QByteArray>
#include <optional>
#include <string>

namespace kestil::fake {

// 16 random bytes: one common key per connection.
QByteArray newCommonKey();

// Base64 of RSAES-OAEP (SHA-1, MGF1-SHA-1, empty label) of data under the PEM public key
// (with or without a trailing line feed); nullopt when the key cannot be read.
std::optional<QByteArray> rsaOaepEncryptBase64(const QByteArray& publicKeyPem,
                                               const QByteArray& data);

// Lower-case hex of AES-128-CBC (PKCS#7) of text with key = IV = commonKey.
std::optional<std::string> aesEncryptHex(const QByteArray& commonKey, const std::string& text);
// The text of hex (either case, spaces ignored, odd length gets a leading "0"); nullopt on bad
// hex or bad padding.
std::optional<std::string> aesDecryptHex(const QByteArray& commonKey, const std::string& hex);

} // namespace kestil::fake
