// A local-link message as it arrives: the envelope through the link's own handler (the key
// reply's checks), then, as an "enc" frame under a fixed common key, hex, AES and the JSON
// inside, then what each login state makes of the frame. An input starting with "E" is instead
// a command word line and a payload text that are encrypted first, so the fuzzer reaches the
// JSON parser behind the AES layer.
#include "KestilLib/frame_stream.h"
#include "KestilLib/kestil_websocket.h"
#include "KestilLib/secure_data.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/link_frame_target.h"

using namespace kestil;

namespace {

class FuzzLocal : public WsLocal
{
public:
    using WsLocal::WsLocal;
    void receive(const QString& text) { _packetHandler(text); }
};

QString encryptedFrame(const SecureData& secure, const QByteArray& input)
{
    const qsizetype newline = input.indexOf('\n');
    const QByteArray command = newline < 0 ? input.mid(1) : input.mid(1, newline - 1);
    const QByteArray payload = newline < 0 ? QByteArray() : input.mid(newline + 1);
    const auto hex = secure.encrypt(payload.toStdString());
    const Json frame =
        Json::array({"enc", nullptr,
                     Json::array({std::string(command.constData(), size_t(command.size())),
                                  hex.value_or("")})});
    return QString::fromStdString(frame.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    static SecureData secure(fuzz::clientKeyPem());
    static const bool keyed = secure.setCommonKeyBytes(fuzz::fixedCommonKey());
    (void)keyed;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text =
        input.startsWith('E') ? encryptedFrame(secure, input) : QString::fromUtf8(input);

    static fuzz::KeptController controller;
    static fuzz::KeptLink<FuzzLocal> link(controller, [](FrameStream* stream) {
        const Json record = fuzz::fixtureRecord();
        return std::make_shared<FuzzLocal>(stream, QString::fromStdString(record["macaddr"]),
                                           QString::fromStdString(record["ipaddr"]),
                                           QString::fromStdString(record["model"]),
                                           controller.host());
    });
    json::Refusal why = json::Refusal::none;
    if (const auto frame = parseFrame(text)) {
        Json decrypted = secure.decryptPacket(*frame, &why);
        if (why != json::Refusal::tooDeep)
            controller.dispatch(decrypted);
    }
    link.receive(text);
    return 0;
}
