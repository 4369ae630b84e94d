/*
 * Turns a JSON value into one line of text for console prints. A recursive walk appends each value
 * to a single string, escaping control characters in texts and keys, and the finished line is then
 * cut to the length limit. Both print functions share this walk and differ only in the redact
 * flag, which masks the values of secret keys.
 */
#include "KestilLib/frame_text.h"

#include <algorithm>
#include <cctype>

namespace kestil {

bool isSecretKey(const std::string& key)
{
    // Entries must be lower case, since only the key's letters are lowered: "ApiKey" matches
    // "apikey", while "keypad" does not match "key".
    static const std::string secrets[] = {
        "passwd", "password", "cookie", "common_key",  "key",    "apikey",   "api_key", "secret",
        "token",  "code",     "pin",    "private_key", "ircode", "ircodeid", "pairkey"};
    for (const std::string& secret : secrets) {
        // The cast to uchar matters: tolower is undefined for negative char values, which UTF-8
        // bytes can be.
        if (key.size() == secret.size() &&
            std::equal(key.begin(), key.end(), secret.begin(),
                       [](char a, char b) { return std::tolower(uchar(a)) == b; }))
            return true;
    }
    return false;
}

namespace {

void appendText(QString& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
}

void append(QString& out, const Json& value, bool redact)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += QStringLiteral("null");
        break;
    case Json::value_t::string:
        appendText(out, QString::fromStdString(value.get<std::string>()));
        break;
    case Json::value_t::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const Json& item : value) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            append(out, item, redact);
        }
        out += QLatin1Char(']');
        break;
    }
    case Json::value_t::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first)
                out += QStringLiteral(", ");
            first = false;
            appendText(out, QString::fromStdString(key));
            out += QStringLiteral(": ");
            // A secret key masks its whole value, so an object or array under it is not walked at
            // all.
            if (redact && isSecretKey(key))
                out += QStringLiteral("***");
            else
                append(out, item, redact);
        }
        out += QLatin1Char('}');
        break;
    }
    // Numbers and booleans print in their JSON form.
    default:
        out += QString::fromStdString(value.dump());
        break;
    }
}

} // namespace

namespace {
QString capped(QString text)
{
    // A text of 2000 characters stays whole; one of 2001 becomes its first 2000 plus three dots,
    // 2003 in all.
    if (text.size() > kMaxFrameTextLength) {
        text.truncate(kMaxFrameTextLength);
        text += QStringLiteral("...");
    }
    return text;
}
} // namespace

QString frameText(const Json& value)
{
    QString out;
    append(out, value, false);
    return capped(std::move(out));
}

QString redactedFrameText(const Json& value)
{
    QString out;
    append(out, value, true);
    return capped(std::move(out));
}

} // namespace kestil
