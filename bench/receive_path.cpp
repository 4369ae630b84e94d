// P3: the local link's receive path for a 150 kB "mplist" message. Every path starts from the
// same text, the QString QWebSocket hands over (its decoding of the wire's UTF-8 is in none of
// them; its cost is printed apart), and counts any conversion of its own; every payload goes
// through the app's capped parse (json::parse, nesting limited), as outside text must.
// - the app: LocalFrameReader, which WsLocal calls: the frame with its payload parsed out;
// - the floor: the text made UTF-8 by Qt, the frame parsed, its hex decoded, AES, the payload
//   parsed;
// - two tighter floors that do not parse the frame around the hex but find it by hand: in the
//   UTF-8 that Qt makes of the text, or straight in the UTF-16 text. The app is measured against
//   the faster of the two.
// With --profile NAME (app, floor, utf8, utf16) only that path runs, for instruction counts:
//   valgrind --tool=callgrind --toggle-collect='*profiled*' receive_path --profile app
#include "KestilLib/kestil_json.h"
#include "KestilLib/local_frame_reader.h"
#include "KestilLib/secure_data.h"
#include "bench/bare_floor.h"
#include "bench/bench_support.h"
#include "tests/fakes/fake_backend.h"

#include <QString>
#include <cstring>
#include <functional>

using namespace kestil;
using namespace kestil::bench;

namespace {

struct MplistMessage
{
    QByteArray utf8; // the frame as it came over the wire
    QString text;    // the same, as the socket hands it to the app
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
    m.utf8 = QByteArray::fromStdString(
        Json::array({"enc", nullptr, Json::array({"mplist", hex})}).dump());
    m.text = QString::fromUtf8(m.utf8);
    return m;
}

// The payload two levels down in its frame, so capped two levels short of the whole.
Json parsePayload(const unsigned char* bytes, size_t size)
{
    return json::parse(std::string_view(reinterpret_cast<const char*>(bytes), size), nullptr,
                       json::maxDepth - 2);
}

Json bareDecryptAndParse(const QString& text, const std::vector<unsigned char>& key)
{
    const QByteArray utf8 = text.toUtf8();
    Json frame = json::parse(utf8);
    const std::string& hex = frame[2][1].get_ref<const std::string&>();
    std::vector<unsigned char> bytes(hex.size() / 2);
    hexToBytes(hex.data(), bytes.data(), bytes.size());
    const size_t plain = decryptInPlace(bytes.data(), bytes.size(), key.data());
    frame[2][1] = parsePayload(bytes.data(), plain);
    return frame;
}

template <typename Char>
Json tightDecryptAndParse(const Char* text, qsizetype size, const std::vector<unsigned char>& key,
                          std::vector<unsigned char>& bytes)
{
    const Span hex = lastQuotedText(text, size);
    bytes.resize(size_t(hex.size / 2));
    hexToBytes(text + hex.start, bytes.data(), bytes.size());
    return parsePayload(bytes.data(), decryptInPlace(bytes.data(), bytes.size(), key.data()));
}

// The paths by name; each call reads the message once and checks what came out.
struct Path
{
    const char* name;
    const char* row;
    std::function<void()> read;
};

// Not inlined, so a profiler can count this alone.
[[gnu::noinline]] void profiled(const Path& path, int calls)
{
    for (int i = 0; i < calls; ++i)
        path.read();
}

// CPU time, not wall time: on a loaded machine the time this thread waits for a core is no
// part of its path.
double msPerCall(const Path& path, int calls)
{
    const CpuClock clock;
    profiled(path, calls);
    return clock.elapsedMs() / calls;
}

void printMs(const char* what, double ms)
{
    std::printf("  %-62s %7.3f ms\n", what, ms);
}

const char* profileOption(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--profile") == 0)
            return argv[i + 1];
    return nullptr;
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
    std::vector<unsigned char> buffer;
    const Path paths[] = {
        {"app", "app: LocalFrameReader, text in, frame with parsed payload out",
         [&] {
             auto frame = reader.read(m.text, secure);
             if (!frame || !(*frame)[2][1].is_object())
                 std::abort();
         }},
        {"floor", "floor: Qt's UTF-8, frame parsed, hex, AES, payload parsed",
         [&] {
             if (!bareDecryptAndParse(m.text, m.key)[2][1].is_object())
                 std::abort();
         }},
        {"utf8", "tighter floor: Qt's UTF-8, hex by hand, AES, payload parsed",
         [&] {
             const QByteArray utf8 = m.text.toUtf8();
             if (!tightDecryptAndParse(utf8.constData(), utf8.size(), m.key, buffer).is_object())
                 std::abort();
         }},
        {"utf16", "tighter floor: hex by hand in the UTF-16, AES, payload parsed",
         [&] {
             if (!tightDecryptAndParse(m.text.utf16(), m.text.size(), m.key, buffer).is_object())
                 std::abort();
         }},
        {"wire", "(in none) QWebSocket's part: the wire's UTF-8 to the QString",
         [&] {
             if (QString::fromUtf8(m.utf8).size() != m.text.size())
                 std::abort();
         }},
    };

    const Json expected = bareDecryptAndParse(m.text, m.key);
    if (reader.read(m.text, secure) != expected ||
        tightDecryptAndParse(m.text.utf16(), m.text.size(), m.key, buffer) != expected[2][1]) {
        std::fprintf(stderr, "receive_path: the paths read different frames\n");
        return 1;
    }
    const int calls = 50;
    if (const char* name = profileOption(argc, argv)) {
        for (const Path& path : paths)
            if (std::strcmp(path.name, name) == 0) {
                profiled(path, calls);
                return 0;
            }
        std::fprintf(stderr, "receive_path: no path named %s\n", name);
        return 1;
    }

    std::vector<std::vector<double>> times(std::size(paths));
    for (int r = 0; r < runs; ++r)
        for (size_t p = 0; p < std::size(paths); ++p)
            times[p].push_back(msPerCall(paths[p], calls));
    std::vector<double> medians;
    for (const auto& t : times)
        medians.push_back(median(t));

    std::printf(
        "P3 receive path of a %.0f kB \"mplist\" message (500 points), from the QString "
        "QWebSocket hands over; CPU time, medians of %d interleaved runs of %d calls; load average "
        "%s\n",
        m.utf8.size() / 1000.0, runs, calls, qPrintable(loadAverage()));
    for (size_t p = 0; p < std::size(paths); ++p)
        printMs(paths[p].row, medians[p]);
    const double tight = std::min(medians[2], medians[3]);
    std::printf("  P3 ratio app / floor: %.2f; app / tighter floor: %.2f (goal <= 1.1)\n",
                medians[0] / medians[1], medians[0] / tight);
    return 0;
}
