/*
 * Checks that LocalFrameReader gives the same result as a plain reference, which parses the whole
 * frame and then decrypts its payload. Payloads are encrypted with a key holder built here and
 * spliced into hand-written frames, so reader and reference work on the same text with the same
 * keys. Where a payload should come out readable, it is also compared with the JSON that went in,
 * since agreement alone would let both be wrong together.
 */
#include "KestilLib/local_frame_reader.h"
#include "KestilLib/secure_data.h"

#include <QString>
#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;
using kestil::LocalFrameReader;
using kestil::SecureData;

namespace {

SecureData keyed(bool withCommonKey)
{
    // Made on the first call and shared by later ones, so key holders with and without a common
    // key differ in nothing else.
    static const std::string pem = SecureData::generatePrivateKeyPEM();
    SecureData data(pem);
    if (withCommonKey) {
        std::vector<unsigned char> key(16);
        // Gives the bytes 1, 6, 11 and so on up to 15 * 5 + 1 = 76, the same key on each run.
        for (unsigned char i = 0; i < 16; ++i)
            key[i] = static_cast<unsigned char>(i * 5 + 1);
        EXPECT_TRUE(data.setCommonKeyBytes(key));
    }
    return data;
}

std::string hexOf(const SecureData& data, const std::string& text)
{
    return data.encrypt(text).value_or("");
}

// What the link read before the scanner: parse the whole frame, then decrypt its payload.
std::optional<Json> plainRead(const QString& text, const SecureData& data)
{
    const QByteArray utf8 = text.toUtf8();
    Json frame = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    // The order of these checks matters: frame[2] is looked at only once three elements are known,
    // and its first entry only once it is not empty. Indexing a non-const array past its end would
    // add nulls to it.
    if (frame.is_discarded() || !frame.is_array() || frame.size() < 3 || !frame[2].is_array() ||
        frame[2].empty() || !frame[2][0].is_string())
        return std::nullopt;
    // A sys_info reply is returned untouched, even if its argument is hex, which the "encrypted
    // key reply" case relies on.
    if (frame[2][0] == "sys_info")
        return frame;
    return data.decryptPacket(std::move(frame));
}

TEST(LocalFrameReader, ReadsEveryShapeAsParsingAndDecryptingDid)
{
    const SecureData data = keyed(true);
    const std::string payload = R"({"pointList":[{"id":1,"name":"Hall ü","temp":21.0}]})";
    const std::string hex = hexOf(data, payload);
    std::string upper = hex;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string notJson = hexOf(data, "{not json");
    const std::string badUtf8 = hexOf(data, "\"\xff\xfe\"");
    // Changing only the last digit keeps the length and the hex valid, so the damage shows up no
    // earlier than in decryption.
    std::string badPadding = hex;
    badPadding[badPadding.size() - 1] = badPadding.back() == '0' ? '1' : '0';

    const struct
    {
        const char* name;
        std::string text;
        // False asks only for agreement with plainRead, which can still return a frame, as it does
        // for the key reply.
        bool decrypted; // the payload comes out as the JSON it encrypts
    } cases[] = {
        {"compact", R"(["enc",null,["mplist",")" + hex + R"("]])", true},
        {"spaced", "[ \"enc\" , \"via\" ,\n [ \"mplist\" , \"" + hex + "\" ] \r\n] \t", true},
        {"upper case hex", R"(["enc",null,["mplist",")" + upper + R"("]])", true},
        {"via an object", R"(["enc",{"a":"]"},["cos",")" + hex + R"("]])", true},
        {"odd digits", R"(["enc",null,["mplist","0)" + hex + R"("]])", false},
        {"spaces in hex",
         R"(["enc",null,["mplist",")" + hex.substr(0, 32) + " " + hex.substr(32) + R"("]])", true},
        {"no whole block", R"(["enc",null,["mplist",")" + hex.substr(2) + R"("]])", false},
        {"bad padding", R"(["enc",null,["mplist",")" + badPadding + R"("]])", false},
        {"payload not JSON", R"(["enc",null,["mplist",")" + notJson + R"("]])", false},
        {"payload not UTF-8", R"(["enc",null,["mplist",")" + badUtf8 + R"("]])", false},
        {"encrypted key reply", R"(["enc",null,["sys_info",")" + hex + R"("]])", false},
        {"not enc", R"(["dec",null,["mplist",")" + hex + R"("]])", false},
        {"third argument", R"(["enc",null,["mplist","x",")" + hex + R"("]])", false},
        {"fourth element", R"(["enc",null,["mplist","x"],[")" + hex + R"("]])", false},
        {"escaped quote before", R"(["enc",null,["mplist","a\")" + hex + R"("]])", false},
        {"hex inside a longer text", R"(["enc",null,["mplist","zz)" + hex + R"("]])", false},
        {"empty payload", R"(["enc",null,["mplist",""]])", false},
        {"key reply", R"([null,null,["sys_info",{"macaddr":"aa"}]])", false},
        {"broken frame", R"(["enc",null,["mplist",")" + hex + R"("])", false},
        {"no command", R"(["enc",null,[]])", false},
        {"not a frame", R"("enc")", false},
    };
    LocalFrameReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromStdString(c.text);
        const auto read = reader.read(text, data);
        // Two empty results count as equal, so this also covers frames that both refuse.
        EXPECT_EQ(read, plainRead(text, data));
        if (c.decrypted) {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ((*read)[2][1], Json::parse(payload));
        }
    }
}

TEST(LocalFrameReader, WithoutCommonKeyReadsThePayloadAsItStands)
{
    const SecureData data = keyed(false);
    LocalFrameReader reader;
    // The three payloads differ in kind: 0123 is hex but not JSON because of its leading zero,
    // [1,2] is JSON but not hex, and abcd is hex but not JSON.
    for (const QString& text : {QStringLiteral(R"(["enc",null,["mplist","0123"]])"),
                                QStringLiteral(R"(["enc",null,["mplist","[1,2]"]])"),
                                QStringLiteral(R"(["enc",null,["mplist","abcd"]])")})
        EXPECT_EQ(reader.read(text, data), plainRead(text, data)) << text.toStdString();
}

TEST(LocalFrameReader, KeptBufferServesMessagesOfAnySize)
{
    const SecureData data = keyed(true);
    LocalFrameReader reader;
    // Short messages follow long ones, so leftovers of the longer text would spoil the next
    // result: size 10 encrypts 17 characters of JSON right after more than 5000.
    for (const size_t size : {5000, 10, 20000, 3, 5000}) {
        const Json list = Json::array({std::string(size, 'x'), size});
        const QString text = QString::fromStdString(R"(["enc",null,["mplist",")" +
                                                    hexOf(data, list.dump()) + R"("]])");
        const auto read = reader.read(text, data);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ((*read)[2][1], list);
    }
}

} // namespace
