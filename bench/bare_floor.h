#pragma once
// The floors' receive steps, with nothing of the app's reader in them: the hex text of a frame
// ["enc", via, [command, "hex"]] found by hand, its digits decoded (no check: the floor trusts
// its input), AES-128-CBC in place (the key is also the IV), OpenSSL only.
#include <QStringView>
#include <openssl/evp.h>

namespace kestil::bench {

struct Span
{
    qsizetype start = 0;
    qsizetype size = 0;
};

// Where the last quoted text of a message (UTF-8, or UTF-16 as QWebSocket hands it over) is,
// found by hand: no parse of the frame around it. Empty when there is none.
template <typename Char> Span lastQuotedText(const Char* text, qsizetype size)
{
    qsizetype close = size - 1;
    while (close > 0 && text[close] != '"')
        --close;
    qsizetype open = close - 1;
    while (open >= 0 && text[open] != '"')
        --open;
    return open < 0 ? Span() : Span{open + 1, close - open - 1};
}

inline int hexNibble(char16_t c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Two digits a byte, from UTF-8 or UTF-16 text.
template <typename Char> void hexToBytes(const Char* hex, unsigned char* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(hexNibble(char16_t(hex[2 * i])) * 16 +
                                              hexNibble(char16_t(hex[2 * i + 1])));
}

// The length of the plain text, 0 when it does not decrypt.
inline size_t decryptInPlace(unsigned char* bytes, size_t size, const unsigned char* key)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    int total = 0;
    if (EVP_DecryptInit_ex2(ctx, EVP_aes_128_cbc(), key, key, nullptr) == 1 &&
        EVP_DecryptUpdate(ctx, bytes, &len, bytes, static_cast<int>(size)) == 1) {
        total = len;
        if (EVP_DecryptFinal_ex(ctx, bytes + total, &len) == 1)
            total += len;
        else
            total = 0;
    }
    EVP_CIPHER_CTX_free(ctx);
    return size_t(total);
}

} // namespace kestil::bench
