// Outside JSON through the one capped parse: every reader takes a text nested to the limit and
// refuses one level more, and a ".qrc" file's MAC address is checked.
#include "KestilLib/find_controller.h"
#include "KestilLib/ir_cloud.h"
#include "KestilLib/kestil_app_info.h"
#include "KestilLib/kestil_websocket.h"
#include "KestilLib/local_frame_reader.h"
#include "KestilLib/local_settings.h"
#include "KestilLib/qrc_file_reader.h"
#include "KestilLib/secure_data.h"
#include "tests/support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kestil;
using kestil::test::runTask;

namespace {

// `levels` arrays around a number: "[[1]]" for 2.
std::string nest(int levels)
{
    // Round brackets choose the constructor that repeats a character. Zero levels give the bare
    // number; a negative count would wrap to a huge size, so callers pass at least the depth of
    // their own wrapping.
    return std::string(size_t(levels), '[') + "1" + std::string(size_t(levels), ']');
}

// A model from the app's own list, so that a refusal in the cases below is not down to the model.
std::string model()
{
    return KestilAppInfo::getTargetModels().first().toStdString();
}

// Gives a fresh object with the same private key and the same 16-byte common key at each call. The
// private key is generated once and shared through the static.
SecureData keyed()
{
    static const std::string pem = SecureData::generatePrivateKeyPEM();
    SecureData data(pem);
    std::vector<unsigned char> key(16, 7);
    EXPECT_TRUE(data.setCommonKeyBytes(key));
    return data;
}

// Whether each reader takes a text whose nesting is `depth` levels in all.
struct Reader
{
    const char* name;
    // The depth includes the reader's own wrapping, so each entry takes its wrapping off before
    // calling nest.
    std::function<bool(int depth)> takes;
};

// Writes a settings file with the deep entry between two plain ones, loads it, saves it through a
// change of language, and reports whether the deep entry is still in the saved file.
bool settingsKeep(int depth)
{
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath("settings.json"));
    // The entry is the file's object and its own levels.
    const std::string text = R"({"kestil.LANG": "JP", "kestil.deep": )" + nest(depth - 1) +
                             R"(, "kestil.TEMPUNIT": "F"})";
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
    // Closed before init so that the bytes are on disk when the settings read them. The same QFile
    // is opened again below to read what the save wrote.
    file.close();
    auto store = std::make_shared<MemorySecureStore>();
    store->values.insert("PEM", "stored key");
    LocalSettings settings(dir.path(), store);
    EXPECT_TRUE(runTask(settings.init()));
    // The rest of the file is read either way, and a save keeps it rather than defaults.
    EXPECT_EQ(settings.lang(), "JP");
    // The unit stands after the deep entry, so reading it shows that a refused entry does not end
    // the loading.
    EXPECT_EQ(settings.unit(), "F");
    runTask(settings.setLang("EN"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const Json saved = Json::parse(file.readAll());
    EXPECT_EQ(saved.value("kestil.TEMPUNIT", ""), "F");
    EXPECT_EQ(saved.value("kestil.LANG", ""), "EN");
    return saved.contains("kestil.deep");
}

const std::vector<Reader>& readers()
{
    static const std::vector<Reader> all{
        {"a relay frame",
         [](int depth) {
             // [null, null, ["cos", {"p001": levels}]]
             const std::string text = R"([null, null, ["cos", {"p001": )" + nest(depth - 3) + "}]]";
             // The two arrays and the object around the levels make three, hence depth - 3.
             json::Refusal why = json::Refusal::none;
             const bool read = parseFrame(QString::fromStdString(text), &why).has_value();
             // Ties the reason to the result: a refusal for some other cause would fail here
             // instead of passing as a depth refusal.
             EXPECT_EQ(read, why != json::Refusal::tooDeep);
             return read;
         }},
        {"a local frame with its payload encrypted",
         [](int depth) {
             // The outer text is two levels deep whatever the payload holds, since the payload is
             // one hex string there. A refusal therefore has to come from counting the decrypted
             // payload together with the frame around it.
             const SecureData data = keyed();
             // ["enc", null, ["cos", payload]]: the payload is the frame's depth less two.
             const std::string hex = data.encrypt(nest(depth - 2)).value_or("");
             const QString text =
                 QString::fromStdString(R"(["enc", null, ["cos", ")" + hex + R"("]])");
             LocalFrameReader reader;
             json::Refusal why = json::Refusal::none;
             const auto frame = reader.read(text, data, &why);
             EXPECT_EQ(frame.has_value(), why != json::Refusal::tooDeep);
             // The array check shows that the decrypted payload took the place of the hex text. It
             // comes second because the frame may be empty.
             return frame.has_value() && (*frame)[2][1].is_array();
         }},
        {"a discovery answer",
         [](int depth) {
             const std::string text = R"({"model": ")" + model() +
                                      R"(", "macaddr": "02:00:00:00:00:01", "extra": )" +
                                      nest(depth - 1) + "}";
             return parseDiscoveryAnswer(QByteArray::fromStdString(text), QHostAddress::LocalHost)
                 .has_value();
         }},
        {"a .qrc file",
         [](int depth) {
             const std::string text = R"({"model": ")" + model() +
                                      R"(", "mac_addr": "02:00:00:00:00:01", "extra": )" +
                                      nest(depth - 1) + "}";
             QString error;
             // The content of the file is Base64 around the JSON, so the text is encoded before it
             // is parsed.
             const bool read =
                 QrcFileReader::parse(QByteArray::fromStdString(text).toBase64(), &error)
                     .has_value();
             EXPECT_EQ(read, error.isEmpty()) << error.toStdString();
             return read;
         }},
        {"the settings file", settingsKeep},
        {"an IR service reply",
         [](int depth) {
             const std::string text = R"({"event": )" + nest(depth - 1) + "}";
             try {
                 // The decoded value is not needed: returning without an IrCloudError is the
                 // acceptance.
                 IrCloud::decodeReply(QByteArray::fromStdString(text), "application/json");
                 return true;
             } catch (const IrCloudError&) {
                 return false;
             }
         }},
    };
    return all;
}

} // namespace

TEST(OutsideInput, EveryReaderTakesTheDepthLimitAndRefusesOneLevelMore)
{
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        EXPECT_TRUE(reader.takes(json::maxDepth));
        EXPECT_FALSE(reader.takes(json::maxDepth + 1));
    }
    // Far deeper costs no more than the limit: the reading stops there.
    json::Refusal why = json::Refusal::none;
    // The brackets are also left open, so a reader that went on to the end would find broken JSON.
    // Getting tooDeep instead shows that it stopped at the limit.
    const std::string deep(100000, '[');
    EXPECT_TRUE(json::parse(deep, &why).is_discarded());
    EXPECT_EQ(why, json::Refusal::tooDeep);
    EXPECT_TRUE(json::parse(std::string_view("[1,"), &why).is_discarded());
    EXPECT_EQ(why, json::Refusal::notJson);
}

TEST(OutsideInput, QrcMacAddressForms)
{
    // One separator throughout, or none, is taken, with digits in either case. Five pairs, mixed
    // separators, dots, a letter beyond F and a trailing colon are refused.
    const struct
    {
        const char* mac;
        bool taken;
    } cases[] = {
        {"02:00:5e:10:aB:FF", true},  {"02-00-5E-10-AB-ff", true},   {"02005e10abff", true},
        {"02:00:5e:10:ab", false},    {"02:00-5e:10:ab:ff", false},  {"02.00.5e.10.ab.ff", false},
        {"02:00:5e:10:ab:fg", false}, {"02:00:5e:10:ab:ff:", false}, {"", false},
        {"../../x\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        const Json object{{"model", model()}, {"mac_addr", c.mac}};
        QString error;
        const auto record =
            QrcFileReader::parse(QByteArray::fromStdString(object.dump()).toBase64(), &error);
        EXPECT_EQ(record.has_value(), c.taken);
        // Kept as written: the key reply's "macaddr" is compared with it as text.
        if (record)
            EXPECT_EQ((*record)["macaddr"], c.mac);
        else
            EXPECT_EQ(error, "mac_addr is not a MAC address");
    }
    // A NUL inside the text.
    const std::string withNul("02:00:5e:10:ab:ff\0/x", 20);
    const Json object{{"model", model()}, {"mac_addr", withNul}};
    EXPECT_FALSE(
        QrcFileReader::parse(QByteArray::fromStdString(object.dump()).toBase64(), nullptr));
}
