// Login to ready against the fake controller at scale, and the payload decrypt + parse rate.
#include "KestilLib/secure_data.h"
#include "tests/support/controller_fixture.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

using namespace std::chrono_literals;
using namespace kestil;

namespace {

void BM_LoginToReady(benchmark::State& state)
{
    test::ControllerFixture f;
    f.backend.scale(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
    if (!f.start()) {
        state.SkipWithError("fake controller did not start");
        return;
    }
    kestilConfig().preConnectDiscoveryWindow = 0ms;
    for (auto _ : state) {
        f.makeController(f.record());
        const auto ok = f.login();
        if (ok != true) {
            state.SkipWithError("login failed");
            return;
        }
        state.PauseTiming();
        f.controller.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoginToReady)
    ->Args({500, 100, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// A large "mplist" payload as the controller sends it: hex of AES-128-CBC of the JSON text.
struct MplistFrame
{
    std::string hexFrame; // the whole received frame text
    std::vector<unsigned char> key;
};

const MplistFrame& mplistFrame()
{
    static const MplistFrame frame = [] {
        fake::FakeBackend backend;
        backend.scale(500, 100, 100);
        const std::string json = backend.points().dump();
        MplistFrame f;
        f.key.resize(16);
        for (unsigned char i = 0; i < 16; ++i)
            f.key[i] = static_cast<unsigned char>(i * 7 + 3);
        SecureData withKey(SecureData::generatePrivateKeyPEM());
        withKey.setCommonKeyBytes(f.key);
        const std::string hex = *withKey.encrypt(json);
        f.hexFrame = Json::array({"enc", nullptr, Json::array({"mplist", hex})}).dump();
        return f;
    }();
    return frame;
}

void BM_DecryptPacket(benchmark::State& state)
{
    const MplistFrame& f = mplistFrame();
    SecureData secure(SecureData::generatePrivateKeyPEM());
    secure.setCommonKeyBytes(f.key);
    for (auto _ : state) {
        const Json frame = Json::parse(f.hexFrame);
        Json decrypted = secure.decryptPacket(frame);
        benchmark::DoNotOptimize(decrypted);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.hexFrame.size()));
}
BENCHMARK(BM_DecryptPacket)->Unit(benchmark::kMillisecond);

// The floor: hex decode, OpenSSL AES decrypt and nlohmann parse of the same bytes, nothing else.
void BM_RawDecryptAndParse(benchmark::State& state)
{
    const MplistFrame& f = mplistFrame();
    for (auto _ : state) {
        const Json frame = Json::parse(f.hexFrame);
        const std::string& hex = frame[2][1].get_ref<const std::string&>();
        std::vector<unsigned char> bytes(hex.size() / 2);
        const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(nibble(hex[2 * i]) * 16 + nibble(hex[2 * i + 1]));
        std::vector<unsigned char> out(bytes.size() + 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int len = 0;
        int total = 0;
        EVP_DecryptInit_ex2(ctx, EVP_aes_128_cbc(), f.key.data(), f.key.data(), nullptr);
        EVP_DecryptUpdate(ctx, out.data(), &len, bytes.data(), static_cast<int>(bytes.size()));
        total = len;
        EVP_DecryptFinal_ex(ctx, out.data() + total, &len);
        total += len;
        EVP_CIPHER_CTX_free(ctx);
        Json parsed = Json::parse(out.begin(), out.begin() + total);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.hexFrame.size()));
}
BENCHMARK(BM_RawDecryptAndParse)->Unit(benchmark::kMillisecond);

} // namespace
