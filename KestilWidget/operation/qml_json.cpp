/*
 * Converts QML values to JSON, recursing through arrays and objects. The two functions call each
 * other: `jsToJson` hands wrapped C++ values to `variantToJson`, which hands a contained QJSValue
 * back, so the member order of JS objects survives.
 */
#include "KestilWidget/operation/qml_json.h"

#include <QJSValueIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace kestil {

Json jsToJson(const QJSValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isNumber()) {
        const double n = value.toNumber();
        // Whole numbers that a qint64 holds become integers; the test keeps NaN, infinities and
        // numbers past 2^63 from the cast.
        if (n >= -0x1p63 && n < 0x1p63 && n == std::trunc(n))
            return static_cast<qint64>(n);
        return n;
    }
    if (value.isString())
        return value.toString().toStdString();
    if (value.isArray()) {
        Json out = Json::array();
        const int length = value.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i)
            out.push_back(jsToJson(value.property(i)));
        return out;
    }
    // Wrapped C++ values have to be caught before the general object branch, which would walk them
    // as JS members.
    if (value.isVariant())
        return variantToJson(value.toVariant());
    if (value.isObject() && !value.isCallable()) {
        Json out = Json::object();
        QJSValueIterator it(value);
        while (it.hasNext()) {
            it.next();
            out[it.name().toStdString()] = jsToJson(it.value());
        }
        return out;
    }
    // Null, undefined and functions end here as JSON null.
    return nullptr;
}

Json variantToJson(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return jsToJson(value.value<QJSValue>());
    if (!value.isValid() || value.isNull())
        return nullptr;
    const QJsonValue json = QJsonValue::fromVariant(value);
    // QJsonDocument needs an array or object at the top, so a bare 5 travels as [5] and is
    // unwrapped below.
    const QByteArray text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    // The last argument turns off exceptions: a failed parse gives a discarded value, which is no
    // array and so ends as null.
    const Json parsed = Json::parse(text.toStdString(), nullptr, false);
    return parsed.is_array() && !parsed.empty() ? parsed[0] : Json();
}

} // namespace kestil
