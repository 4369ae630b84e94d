// A reply of the cloud IR service, as the client reads it: the first byte picks the request
// (brands, code sets, a TV's or an air conditioner's commands), then the Content-Type line and
// the body. A first byte of 4 makes the rest a blaster's cookie, which every control request
// re-encodes.
#include "KestilLib/ir_cloud.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kestil;

namespace {

void readReply(uint8_t request, const QByteArray& input)
{
    const qsizetype eol = input.indexOf('\n');
    const QByteArray contentType = eol < 0 ? QByteArray() : input.left(eol);
    const QByteArray body = eol < 0 ? input : input.mid(eol + 1);
    try {
        const Json reply = IrCloud::decodeReply(body, contentType);
        switch (request) {
        case 0: {
            // A brand list maps names to whole-number ids.
            const Json brands = IrCloud::brandsOf(reply);
            for (const auto& [name, id] : brands.items())
                if (!id.is_number_integer())
                    __builtin_trap();
            break;
        }
        case 1:
            (void)IrCloud::codeSetsOf(reply);
            break;
        case 2: {
            const Json commands = IrCloud::commandsOf(reply, IrCloud::tvType);
            const Json& general = commands.at("general");
            if (!std::is_sorted(general.begin(), general.end()))
                __builtin_trap();
            for (const Json& function : general)
                if (!function.is_string())
                    __builtin_trap();
            break;
        }
        default: {
            const Json lists = IrCloud::commandsOf(reply, IrCloud::acType);
            for (const char* list : {"power", "mode", "fanspeed"})
                if (!lists.at(list).is_array())
                    __builtin_trap();
            break;
        }
        }
    } catch (const IrCloudError&) {
    }
}

void encodeCookie(const QByteArray& cookie)
{
    IrCloud client(Json{{"local_name", "Living Blaster"},
                        {"mac", "02:00:00:00:10:01"},
                        {"did", "ir-0001"},
                        {"cookie", cookie.toStdString()}});
    client.ircodeId = QStringLiteral("0815");
    try {
        const Json body = client._getAcCommandBody(QStringLiteral("ON"), QStringLiteral("COLD"),
                                                   QStringLiteral("AUTO"));
        (void)client._getCommandBody(Json{{"function", "power"}});
        // What is sent is Base64 of a JSON object that names a code set (the blaster's own
        // "ircode" member replaces the one in use).
        const std::string sent =
            body["directive"]["endpoint"]["devicePairedInfo"]["cookie"].get<std::string>();
        if (sent.empty() != client.cookie.isEmpty())
            __builtin_trap();
        if (!sent.empty()) {
            const Json decoded =
                json::parse(QByteArray::fromBase64(QByteArray::fromStdString(sent)));
            if (!decoded.is_object() || !decoded.contains("ircode"))
                __builtin_trap();
        }
    } catch (const IrCloudError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 5 == 4)
        encodeCookie(rest);
    else
        readReply(uint8_t(data[0] % 5), rest);
    return 0;
}
