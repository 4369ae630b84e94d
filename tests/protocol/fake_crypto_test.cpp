// The fake's own crypto against the known-answer vectors, and against the client's SecureData.
#include "KestilLib/secure_data.h"
#include "tests/fakes/fake_crypto.h"
#include "tests/protocol/raw_client.h"

#include <gtest/gtest.h>

using namespace kestil::fake;

namespace {

QByteArray vectorKey()
{
    return QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
}

struct Vector
{
    const char* plain;
    const char* hex;
};

const Vector kVectors[] = {
    {R"(["get_groups"])", "c8b3243e6a3c4dd135c76d25a178ecb6"},
    {"hello", "1dfe836df70e89310a970a31fa3351fd"},
    {R"({"name":"admin","passwd":"secret","uuid":null})",
     "67ea7f94f47e0e0e75bffaab692f26ab7e31b4deabeeb216b83e82f5628afdd53197e572a8f766f2abcb2f77c77dd"
     "d3a"},
};

} // namespace

TEST(FakeCrypto, KnownAnswerVectors)
{
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(aesEncryptHex(vectorKey(), v.plain), std::string(v.hex));
        EXPECT_EQ(aesDecryptHex(vectorKey(), v.hex), std::string(v.plain));
    }
}

TEST(FakeCrypto, ReadsHexLikeTheProtocolAllows)
{
    // Upper case, spaces, and an odd length that gets a leading "0".
    EXPECT_EQ(aesDecryptHex(vectorKey(), "1DFE836D F70E8931 0A970A31 FA3351FD"),
              std::string("hello"));
    // Find a text whose cipher text starts with "0", then drop that digit.
    std::string text, hex;
    for (int i = 0; i < 1000 && (hex.empty() || hex[0] != '0'); ++i) {
        text = "t" + std::to_string(i);
        hex = *aesEncryptHex(vectorKey(), text);
    }
    ASSERT_EQ(hex[0], '0');
    EXPECT_EQ(aesDecryptHex(vectorKey(), hex.substr(1)), text);
    for (const char* bad :
         {"zz", "1dfe836df70e89310a970a31fa3351", "00112233445566778899aabbccddeeff", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(aesDecryptHex(vectorKey(), bad).has_value()); // bad digit, length or padding
    }
    EXPECT_FALSE(aesEncryptHex(QByteArray(15, 'k'), "x").has_value());
}

TEST(FakeCrypto, CommonKeyReachesTheClientAndBothSidesAgree)
{
    kestil::SecureData client(kestil::test::clientKeyPem());
    const QByteArray key = newCommonKey();
    ASSERT_EQ(key.size(), 16);
    // With and without the trailing line feed of the public key text.
    for (const std::string& pem : {client.publicKeyPEM(), client.publicKeyPEM() + "\n"}) {
        const auto wrapped = rsaOaepEncryptBase64(QByteArray::fromStdString(pem), key);
        ASSERT_TRUE(wrapped.has_value());
        EXPECT_EQ(wrapped->size(), 344);
        ASSERT_TRUE(client.setCommonKey(wrapped->toStdString()));
        const std::string text = R"({"p001":{"stat":"on","temp":21.5}})";
        EXPECT_EQ(client.encrypt(text), aesEncryptHex(key, text));
        EXPECT_EQ(aesDecryptHex(key, *client.encrypt(text)), text);
    }
    EXPECT_FALSE(rsaOaepEncryptBase64("not a key", key).has_value());
}
