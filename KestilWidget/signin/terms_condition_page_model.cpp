/*
 * Flattens the bundled JSON of the legal text into one list of entries. The constructor reads the
 * resource once and passes its bytes to parseEntries, which walks documents, sections and items,
 * with the contact last, so list order is reading order. If the resource does not open, a warning
 * is logged and the list stays empty.
 */
#include "KestilWidget/signin/terms_condition_page_model.h"

#include "KestilLib/kestil_json.h"
#include "KestilWidget/signin/signin_shared.h"

#include <QFile>

namespace kestil {

TermsConditionPageModel::TermsConditionPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    QFile file(QStringLiteral(":/assets/TermsConditions.json"));
    if (file.open(QIODevice::ReadOnly))
        _entries = parseEntries(file.readAll());
    else
        qCWarning(lcUi).noquote() << "ERR: the terms text is missing";
}

QVariantList TermsConditionPageModel::parseEntries(const QByteArray& text)
{
    // With exceptions off, malformed text gives a discarded value, which fails the is_object()
    // test below.
    const Json doc = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    QVariantList entries;
    if (!doc.is_object() || !doc.contains("documents") || !doc["documents"].is_array())
        return entries;
    auto add = [&entries](const char* kind, const QString& text, const QString& term = {}) {
        entries.append(QVariantMap{{QStringLiteral("kind"), QString::fromUtf8(kind)},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("term"), term}});
    };
    // get<std::string>() throws on another type, so a non-string becomes empty text and its entry
    // is still added.
    auto str = [](const Json& v) {
        return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
    };
    for (const Json& document : doc["documents"]) {
        add("title", str(json::field(document, "title")));
        for (const Json& section : json::array(document, "sections")) {
            add("heading", str(json::field(section, "heading")));
            for (const Json& item : json::array(section, "items")) {
                // Items of any other shape are skipped.
                if (item.is_string())
                    add("clause", str(item));
                else if (item.is_object() && item.contains("term"))
                    add("definition", str(json::field(item, "meaning")), str(item["term"]));
            }
        }
    }
    // All lines form one entry: ["A", "B"] gives "A\nB".
    if (doc.contains("contact") && doc["contact"].is_array()) {
        QStringList lines;
        for (const Json& line : doc["contact"])
            lines << str(line);
        add("contact", lines.join(QLatin1Char('\n')));
    }
    return entries;
}

} // namespace kestil
