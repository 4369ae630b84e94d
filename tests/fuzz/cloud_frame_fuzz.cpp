// A message from the cloud relay as it arrives: the relay link's own handler ("connect",
// "close", and every other frame pushed on), then what each login state makes of it.
#include "KestilLib/frame_stream.h"
#include "KestilLib/kestil_websocket.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/link_frame_target.h"

using namespace kestil;

namespace {

class FuzzCloud : public WsCloud
{
public:
    using WsCloud::WsCloud;
    void receive(const QString& text) { _packetHandler(text); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QString text =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    static fuzz::KeptController controller;
    static fuzz::KeptLink<FuzzCloud> link(controller, [](FrameStream* stream) {
        return std::make_shared<FuzzCloud>(
            stream, std::weak_ptr<WsLocal>(), QStringLiteral("wss://127.0.0.1:1/relay"),
            QStringLiteral("K21"), QStringLiteral("12345"), controller.host());
    });
    link.receive(text);
    return 0;
}
