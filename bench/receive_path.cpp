// P3: the local link's receive path for a 150 kB "mplist" message, as the app runs it (the
// text message QWebSocket hands over in, the frame with its payload parsed out:
// LocalFrameReader, which WsLocal calls), against the bare decrypt-and-parse of the same bytes
// (the UTF-8 frame parsed, its hex decoded, AES, the payload parsed; OpenSSL and nlohmann only),
// and a tighter floor that does not parse the frame around the hex.
#include "KestilLib/local_frame_reader.h"
#include "KestilLib/secure_data.h"
#include "bench/bench_support.h"
#include "tests/fakes/fake_backend.h"

#include <QString>
#include <openssl/evp.h>

using namespace kestil;
using namespace kestil::bench;

namespace {

struct MplistMessage
{
    std::string utf8; // the frame as it came over the wire
    QString text;     // the same, as the socket hands it to the app
    std::vector<unsigned char> key;
};

MplistMessage makeMessage()
{
    fake::FakeBackend backend;
    backend.scale(500, 100, 100);
    MplistMessage m;
    m.key.resize(16);
    for (unsigned char i = 0; i < 16; ++i)
        m.key[i] = static_cast<unsigned char>(i * 7 + 3);
    SecureData withKey(SecureData::generatePrivateKeyPEM());
    withKey.setCommonKeyBytes(m.key);
    const std::string hex = *withKey.encrypt(backend.points().dump());
    m.utf8 = Json::array({"enc", nullptr, Json::array({"mplist", hex})}).dump();
    m.text = QString::fromStdString(m.utf8);
    return m;
}

int hexNibble(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Hex digits to bytes, AES-128-CBC in place (key and IV the same): plain OpenSSL.
void hexToBytes(const char* hex, std::vector<unsigned char>& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] =
            static_cast<unsigned char>(hexNibble(hex[2 * i]) * 16 + hexNibble(hex[2 * i + 1]));
}

int decryptInPlace(std::vector<unsigned char>& bytes, const std::vector<unsigned char>& key)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    EVP_DecryptInit_ex2(ctx, EVP_aes_128_cbc(), key.data(), key.data(), nullptr);
    EVP_DecryptUpdate(ctx, bytes.data(), &len, bytes.data(), static_cast<int>(bytes.size()));
    int total = len;
    EVP_DecryptFinal_ex(ctx, bytes.data() + total, &len);
    EVP_CIPHER_CTX_free(ctx);
    return total + len;
}

// The floor, written out with nothing of the app in it.
Json bareDecryptAndParse(const std::string& utf8, const std::vector<unsigned char>& key)
{
    Json frame = Json::parse(utf8);
    const std::string& hex = frame[2][1].get_ref<const std::string&>();
    std::vector<unsigned char> bytes(hex.size() / 2);
    hexToBytes(hex.data(), bytes);
    const int total = decryptInPlace(bytes, key);
    frame[2][1] = Json::parse(bytes.data(), bytes.data() + total);
    return frame;
}

// A tighter floor: the hex found by hand in the UTF-8 bytes (no parse of the frame around it),
// decoded, decrypted in place, the payload parsed.
Json tightDecryptAndParse(const std::string& utf8, const std::vector<unsigned char>& key,
                          std::vector<unsigned char>& bytes)
{
    const size_t close = utf8.rfind('"');
    const size_t open = utf8.rfind('"', close - 1) + 1;
    bytes.resize((close - open) / 2);
    const char* hex = utf8.data() + open;
    hexToBytes(hex, bytes);
    const int total = decryptInPlace(bytes, key);
    return Json::parse(bytes.data(), bytes.data() + total);
}

template <typename F> double msPerCall(int calls, F&& f)
{
    const WallClock clock;
    for (int i = 0; i < calls; ++i)
        f();
    return clock.elapsedMs() / calls;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = runsOption(argc, argv, 15);
    const MplistMessage m = makeMessage();
    SecureData secure(SecureData::generatePrivateKeyPEM());
    secure.setCommonKeyBytes(m.key);
    LocalFrameReader reader;
    if (reader.read(m.text, secure) != bareDecryptAndParse(m.utf8, m.key)) {
        std::fprintf(stderr, "receive_path: the two ways read different frames\n");
        return 1;
    }
    const int calls = 50;
    std::vector<double> appPath, floor, tight;
    std::vector<unsigned char> buffer;
    for (int r = 0; r < runs; ++r) {
        appPath.push_back(msPerCall(calls, [&] {
            auto frame = reader.read(m.text, secure);
            if (!frame || !(*frame)[2][1].is_object())
                std::abort();
        }));
        floor.push_back(msPerCall(calls, [&] {
            Json frame = bareDecryptAndParse(m.utf8, m.key);
            if (!frame[2][1].is_object())
                std::abort();
        }));
        tight.push_back(msPerCall(calls, [&] {
            if (!tightDecryptAndParse(m.utf8, m.key, buffer).is_object())
                std::abort();
        }));
    }
    std::printf("P3 receive path of a %.0f kB \"mplist\" message (500 points); medians of %d "
                "interleaved runs of %d calls\n",
                m.utf8.size() / 1000.0, runs, calls);
    printRow("app: text message in, frame with parsed payload out", median(appPath));
    printRow("floor: UTF-8 frame parsed, hex, AES, payload parsed", median(floor));
    printRow("tighter floor: hex found by hand, AES, payload parsed", median(tight));
    std::printf("  P3 ratio app / floor: %.2f (goal <= 1.1); app / tighter floor: %.2f\n",
                median(appPath) / median(floor), median(appPath) / median(tight));
    return 0;
}
