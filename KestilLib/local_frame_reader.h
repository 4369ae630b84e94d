#pragma once
// The local link's receive path: a text message in, a frame out.

#include "KestilLib/kestil_json.h"

#include <QStringView>
#include <memory>
#include <optional>

namespace kestil {

class SecureData;

// Reads the local link's messages. A large message is an "enc" frame whose payload is one long
// hex text: that text goes from the message straight into a cipher buffer kept for the next
// message, is decrypted there and parsed from there, so it is never copied as text. Anything
// else takes the plain way (parse the frame, then SecureData::decryptPacket), with the same
// result.
class LocalFrameReader
{
public:
    LocalFrameReader();
    ~LocalFrameReader();
    LocalFrameReader(const LocalFrameReader&) = delete;
    LocalFrameReader& operator=(const LocalFrameReader&) = delete;

    // The frame [tag, via, [command, ...]] of a message, its "enc" payload decrypted unless the
    // command is "sys_info"; nullopt for a message that is no such frame. A frame nested deeper
    // than json::maxDepth, its payload included, is refused with `why` set to tooDeep.
    std::optional<Json> read(QStringView text, const SecureData& secure,
                             json::Refusal* why = nullptr);

private:
    std::optional<Json> readEncrypted(QStringView text, const SecureData& secure,
                                      json::Refusal& why);

    std::unique_ptr<unsigned char[]> _cipher;
    size_t _capacity = 0;
};

} // namespace kestil
