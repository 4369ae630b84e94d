#include "KestilLib/secure_data.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using kestil::SecureData;

namespace {

// One key pair for the whole file: RSA-2048 generation is slow.
const std::string& testKeyPem()
{
    static const std::string pem = SecureData::generatePrivateKeyPEM();
    return pem;
}

SecureData withKnownKey()
{
    SecureData data(testKeyPem());
    std::vector<unsigned char> key(16);
    for (unsigned char i = 0; i < 16; ++i)
        key[i] = i;
    EXPECT_TRUE(data.setCommonKeyBytes(key));
    return data;
}

std::string base64(const std::vector<unsigned char>& bytes, bool withLineFeeds)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    if (withLineFeeds)
        for (size_t i = 60; i < out.size(); i += 61)
            out.insert(i, "\n");
    return out;
}

// Encrypts as the controller does, with OpenSSL directly and not through SecureData.
std::vector<unsigned char> oaepEncrypt(const std::string& publicPem,
                                       const std::vector<unsigned char>& plain)
{
    BIO* bio = BIO_new_mem_buf(publicPem.data(), static_cast<int>(publicPem.size()));
    EVP_PKEY* pub = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EXPECT_NE(pub, nullptr);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pub, nullptr);
    EVP_PKEY_encrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING);
    EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha1());
    EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha1());
    size_t len = 0;
    EVP_PKEY_encrypt(ctx, nullptr, &len, plain.data(), plain.size());
    std::vector<unsigned char> out(len);
    EXPECT_EQ(EVP_PKEY_encrypt(ctx, out.data(), &len, plain.data(), plain.size()), 1);
    out.resize(len);
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(pub);
    return out;
}

} // namespace

TEST(SecureData, KnownAnswerVectors)
{
    const SecureData data = withKnownKey();
    const std::pair<std::string, std::string> vectors[] = {
        {R"(["get_groups"])", "c8b3243e6a3c4dd135c76d25a178ecb6"},
        {"hello", "1dfe836df70e89310a970a31fa3351fd"},
        {R"({"name":"admin","passwd":"secret","uuid":null})",
         "67ea7f94f47e0e0e75bffaab692f26ab7e31b4deabeeb216b83e82f5628afdd53197e572a8f766f2abcb2f77c"
         "77ddd3a"},
    };
    for (const auto& [plain, hex] : vectors) {
        EXPECT_EQ(data.encrypt(plain), hex) << plain;
        EXPECT_EQ(data.decrypt(hex), plain) << hex;
    }
    // Either case, spaces and an odd digit count are read; the leading zero is added.
    std::string upper = "1DFE 836D F70E 8931 0A97 0A31 FA33 51FD";
    EXPECT_EQ(data.decrypt(upper), "hello");
    EXPECT_EQ(SecureData::fromHex("abc"), (std::vector<unsigned char>{0x0a, 0xbc}));
    EXPECT_EQ(SecureData::fromHex("0g"), std::nullopt);
}

TEST(SecureData, CipherTextLengthAndDeterminism)
{
    const SecureData data = withKnownKey();
    EXPECT_EQ(data.encrypt("abcde")->size(), 32u);
    EXPECT_EQ(data.encrypt("abcdefghijklmnop")->size(), 64u);
    EXPECT_EQ(data.encrypt("same text"), data.encrypt("same text"));
    EXPECT_EQ(SecureData(testKeyPem()).encrypt("no key yet"), std::nullopt);
    EXPECT_EQ(SecureData(testKeyPem()).decrypt("abcd"), "abcd");
}

TEST(SecureData, CommonKeyFromOaepCipherText)
{
    SecureData data(testKeyPem());
    ASSERT_TRUE(data.isValid());
    const std::vector<unsigned char> key = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 11, 12, 13, 14, 15};
    const auto cipher = oaepEncrypt(data.publicKeyPEM(), key);
    for (bool lineFeeds : {false, true}) {
        SecureData reader(testKeyPem());
        ASSERT_TRUE(reader.setCommonKey(base64(cipher, lineFeeds))) << lineFeeds;
        SecureData expected(testKeyPem());
        expected.setCommonKeyBytes(key);
        EXPECT_EQ(reader.encrypt("probe"), expected.encrypt("probe"));
    }
    SecureData broken(testKeyPem());
    EXPECT_FALSE(broken.setCommonKey("bm90IGEga2V5"));
    EXPECT_FALSE(broken.hasCommonKey());
}

TEST(SecureData, PemLayout)
{
    const SecureData data(testKeyPem());
    for (const std::string& pem : {data.publicKeyPEM(), data.privateKeyPEM()}) {
        ASSERT_FALSE(pem.empty());
        EXPECT_NE(pem.back(), '\n');
        size_t start = 0;
        std::vector<std::string> lines;
        while (start <= pem.size()) {
            const size_t end = pem.find('\n', start);
            lines.push_back(
                pem.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        ASSERT_GE(lines.size(), 3u);
        for (size_t i = 1; i + 2 < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 64u) << pem;
        EXPECT_LE(lines[lines.size() - 2].size(), 64u);
    }
    EXPECT_EQ(data.publicKeyPEM().rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
    EXPECT_TRUE(data.publicKeyPEM().ends_with("\n-----END PUBLIC KEY-----"));
    EXPECT_EQ(data.privateKeyPEM().rfind("-----BEGIN RSA PRIVATE KEY-----\n", 0), 0u);
    EXPECT_TRUE(data.privateKeyPEM().ends_with("\n-----END RSA PRIVATE KEY-----"));
    EXPECT_EQ(data.privateKeyPEM(), testKeyPem());
}

TEST(SecureData, ReadsPkcs8PrivateKeys)
{
    BIO* bio = BIO_new_mem_buf(testKeyPem().data(), static_cast<int>(testKeyPem().size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(key, nullptr);
    OSSL_ENCODER_CTX* ctx =
        OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_KEYPAIR, "PEM", "PrivateKeyInfo", nullptr);
    unsigned char* out = nullptr;
    size_t len = 0;
    ASSERT_EQ(OSSL_ENCODER_to_data(ctx, &out, &len), 1);
    const std::string pkcs8(reinterpret_cast<char*>(out), len);
    OPENSSL_free(out);
    OSSL_ENCODER_CTX_free(ctx);
    EVP_PKEY_free(key);

    ASSERT_EQ(pkcs8.rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    const SecureData fromPkcs8(pkcs8);
    ASSERT_TRUE(fromPkcs8.isValid());
    EXPECT_EQ(fromPkcs8.publicKeyPEM(), SecureData(testKeyPem()).publicKeyPEM());
    EXPECT_FALSE(SecureData("not a key").isValid());
}

TEST(SecureData, PacketsPassUnchangedWhenTheyCannotBeTransformed)
{
    const SecureData data = withKnownKey();
    const auto hexOf = [&](const std::string& text) { return *data.encrypt(text); };

    const Json received[] = {
        Json::parse(R"(["enc", null, ["group", "zz11"]])"), // bad hex
        Json::parse(
            R"(["enc", null, ["group", "00112233445566778899aabbccddeeff"]])"), // bad padding
        Json::parse(R"(["enc", null, ["group", 42]])"),                         // payload not text
        Json::array({"enc", nullptr, Json::array({"group", hexOf("not json")})}),
        Json::array({"enc", nullptr, Json::array({"group", hexOf("\xff\xfe")})}),      // not UTF-8
        Json::parse(R"(["enc", null, ["mplist"]])"),                                   // no payload
        Json::parse(R"([null, null, ["group", "c8b3243e6a3c4dd135c76d25a178ecb6"]])"), // not "enc"
    };
    for (const Json& frame : received)
        EXPECT_EQ(data.decryptPacket(frame), frame) << frame.dump();

    const Json good =
        Json::array({"enc", nullptr, Json::array({"group", "c8b3243e6a3c4dd135c76d25a178ecb6"})});
    EXPECT_EQ(data.decryptPacket(good), Json::parse(R"(["enc", null, ["group", ["get_groups"]]])"));

    for (Json frame : {Json::parse(R"(["enc", null, ["mplist"]])"),
                       Json::parse(R"([null, null, ["op", {"a": 1}]])")}) {
        const Json before = frame;
        EXPECT_TRUE(data.encryptPacket(frame));
        EXPECT_EQ(frame, before);
    }
    Json frame = Json::parse(R"(["enc", null, ["group", ["get_groups"]]])");
    ASSERT_TRUE(data.encryptPacket(frame));
    EXPECT_EQ(frame, good);

    Json noKey = Json::parse(R"(["enc", null, ["group", ["get_groups"]]])");
    const Json before = noKey;
    EXPECT_FALSE(SecureData(testKeyPem()).encryptPacket(noKey));
    EXPECT_EQ(noKey, before);
}
