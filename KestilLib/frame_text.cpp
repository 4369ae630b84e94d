#include "frame_text.h"

namespace kestil {

namespace {

void append(QString& out, const Json& value, bool redact)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += QStringLiteral("null");
        break;
    case Json::value_t::string:
        out += QString::fromStdString(value.get<std::string>());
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
            out += QString::fromStdString(key) + QStringLiteral(": ");
            if (redact && key == "passwd")
                out += QStringLiteral("***");
            else
                append(out, item, redact);
        }
        out += QLatin1Char('}');
        break;
    }
    default:
        out += QString::fromStdString(value.dump());
        break;
    }
}

} // namespace

QString frameText(const Json& value)
{
    QString out;
    append(out, value, false);
    return out;
}

QString redactedFrameText(const Json& value)
{
    QString out;
    append(out, value, true);
    return out;
}

} // namespace kestil
