/*
 * Turns icon maps and lists into uniform {value, icon} entries and does the lookups, stepping and
 * list edits the operation controls need. The free functions hold the logic and keep no state; the
 * `OperationValues` methods hand QML's arguments on to them or to the `rgb` helpers. The lists
 * `entries` builds are what `position` and `nextValue` read back, so all of them depend on the
 * same "value" key.
 */
#include "KestilWidget/operation/operation_values.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/operation/operation_rgb_button.h"
#include "KestilWidget/operation/qml_json.h"

#include <QJSValueIterator>

namespace kestil {

namespace operation {

namespace {

QVariantMap entry(const QString& value, const QString& icon)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("icon"), icon}};
}

} // namespace

QVariantList entries(const QJSValue& icons)
{
    QVariantList out;
    // A JS array is an object too, so this test has to come first. Items that are neither array
    // nor object are skipped, so the result can be shorter than the input.
    if (icons.isArray()) {
        const int length = icons.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i) {
            const QJSValue item = icons.property(i);
            if (item.isArray())
                out.append(entry(item.property(0).toString(), item.property(1).toString()));
            else if (item.isObject())
                out.append(entry(item.property(QStringLiteral("value")).toString(),
                                 item.property(QStringLiteral("icon")).toString()));
        }
    } else if (icons.isObject()) {
        QJSValueIterator it(icons);
        while (it.hasNext()) {
            it.next();
            out.append(entry(it.name(), it.value().toString()));
        }
    }
    return out;
}

QVariantList entries(const ValueIcons& icons)
{
    QVariantList out;
    for (const auto& [value, icon] : icons)
        out.append(entry(value, icon));
    return out;
}

int position(const QVariantList& entries, const QString& value)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].toMap().value(QStringLiteral("value")).toString() == value)
            return i;
    return -1;
}

QString nextValue(const QVariantList& entries, const QString& value)
{
    if (entries.isEmpty())
        return {};
    // An unknown value has position -1, raised to 0 here: with entries A, B, C it moves on to B,
    // not A. From C, (2 + 1) % 3 wraps to A, and a single entry gives itself.
    const int at = std::max(0, position(entries, value));
    return entries[(at + 1) % entries.size()].toMap().value(QStringLiteral("value")).toString();
}

QVariantList withBox(const QVariantList& list, int index, bool on)
{
    QVariantList copy = list;
    if (index >= 0 && index < copy.size())
        copy[index] = on;
    return copy;
}

QString prohibitionSummary(const QVariantList& list, const std::function<QString(QString)>& word)
{
    QString text;
    // Each word brings its own leading space, so [true, false, true, false] gives a space and the
    // "stat" word, then a space and the "mode" word. The size test keeps an empty list from being
    // read.
    const auto add = [&](int i, const char* key) {
        if (i < list.size() && list[i].toBool())
            text += QLatin1Char(' ') + word(QLatin1String(key));
    };
    add(0, "stat");
    if (list.size() == 4) {
        add(1, "sp");
        add(2, "mode");
        add(3, "fanstep");
    }
    return text;
}

} // namespace operation

QVariantList OperationValues::valueSet(const QString& key, const QJSValue& record) const
{
    return operation::entries(_valueIcons(key, jsToJson(record)));
}

QString OperationValues::prohibitionSummary(const QVariantList& list, int wordRevision) const
{
    // Not read, but a QML binding that passes a changing value here runs again when it changes,
    // and the words are then looked up afresh.
    Q_UNUSED(wordRevision)
    return operation::prohibitionSummary(list,
                                         [](const QString& key) { return ksys().getWord(key); });
}

QString OperationValues::colorSummary(const QColor& colour) const
{
    return rgb::summary(colour);
}

QString OperationValues::hexText(const QColor& colour) const
{
    return rgb::hexText(colour);
}

QVariant OperationValues::parseHex(const QString& text) const
{
    const auto colour = rgb::parseHex(text);
    return colour ? QVariant::fromValue(*colour) : QVariant();
}

} // namespace kestil
