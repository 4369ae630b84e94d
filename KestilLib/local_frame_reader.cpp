#include "KestilLib/local_frame_reader.h"

#include "KestilLib/secure_data.h"

#include <QByteArray>

namespace kestil {

namespace {

bool isFrame(const Json& frame)
{
    return frame.is_array() && frame.size() >= 3 && frame[2].is_array() && !frame[2].empty() &&
           frame[2][0].is_string();
}

bool isJsonSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Steps back from `end` over JSON white space and then over `expected`; -1 when that is not
// what stands there.
qsizetype stepBack(QStringView text, qsizetype end, char16_t expected)
{
    while (end > 0 && isJsonSpace(text[end - 1]))
        --end;
    if (end <= 0 || text[end - 1] != expected)
        return -1;
    return end - 1;
}

} // namespace

LocalFrameReader::LocalFrameReader() = default;
LocalFrameReader::~LocalFrameReader() = default;

std::optional<Json> LocalFrameReader::read(QStringView text, const SecureData& secure,
                                           json::Refusal* why)
{
    json::Refusal refusal = json::Refusal::none;
    // Takes the frame by value and hands it on moved: a copy would cost as much as the parse.
    auto result = [&](std::optional<Json> frame) {
        if (why)
            *why = refusal;
        if (refusal == json::Refusal::tooDeep)
            frame.reset();
        return frame;
    };
    if (auto frame = readEncrypted(text, secure, refusal))
        return result(std::move(frame));
    if (refusal == json::Refusal::tooDeep)
        return result(std::nullopt);
    Json frame = json::parse(text.toUtf8(), &refusal);
    if (frame.is_discarded() || !isFrame(frame))
        return result(std::nullopt);
    if (frame[2][0] == "sys_info")
        return result(std::move(frame));
    return result(secure.decryptPacket(std::move(frame), &refusal));
}

// The frame of a message shaped ["enc", via, [command, "hex"]] whose payload decrypts and
// parses; nullopt for anything else, which the plain way then reads.
std::optional<Json> LocalFrameReader::readEncrypted(QStringView text, const SecureData& secure,
                                                    json::Refusal& why)
{
    if (!secure.hasCommonKey())
        return std::nullopt;
    // From the end: the closing quote of the last text, then back over its hex digits.
    qsizetype close = stepBack(text, text.size(), u']');
    if (close >= 0)
        close = stepBack(text, close, u']');
    if (close >= 0)
        close = stepBack(text, close, u'"');
    if (close < 0)
        return std::nullopt;
    // Back to the quote that opens it; the digits are checked as they are decoded.
    const char16_t* chars = text.utf16();
    qsizetype open = close;
    while (open > 0 && chars[open - 1] != u'"')
        --open;
    const qsizetype digits = close - open;
    // No opening quote, an escaped one, or no whole number of blocks.
    if (open < 2 || chars[open - 2] == u'\\' || digits == 0 || digits % 32 != 0)
        return std::nullopt;

    // The frame around the payload, read with an empty text in its place: it proves that the
    // hex text is the command's one argument and the frame's last element.
    QByteArray envelope = text.first(open).toUtf8();
    envelope += "\"]]";
    Json frame = json::parse(envelope, &why);
    if (frame.is_discarded() || !isFrame(frame) || frame.size() != 3 || frame[0] != "enc" ||
        frame[2].size() != 2 || frame[2][0] == "sys_info" || frame[2][1] != "")
        return std::nullopt;

    const size_t size = static_cast<size_t>(digits / 2);
    if (_capacity < size) {
        _cipher.reset(new unsigned char[size]);
        _capacity = size;
    }
    unsigned char* out = _cipher.get();
    const char16_t* in = chars + open;
    // One pass: any character that is no digit leaves a negative value in `invalid`.
    int invalid = 0;
    for (size_t i = 0; i < size; ++i, in += 2) {
        const int high = SecureData::hexDigit(in[0]);
        const int low = SecureData::hexDigit(in[1]);
        invalid |= high | low;
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    if (invalid < 0)
        return std::nullopt;
    const auto plain = secure.decryptInPlace(out, size);
    if (!plain)
        return std::nullopt;
    // The parser rejects ill-formed UTF-8 as well as text that is not JSON. The payload sits
    // two levels down in its frame.
    Json payload = json::parse(std::string_view(reinterpret_cast<const char*>(out), *plain), &why,
                               json::maxDepth - 2);
    if (payload.is_discarded())
        return std::nullopt;
    frame[2][1] = std::move(payload);
    return frame;
}

} // namespace kestil
