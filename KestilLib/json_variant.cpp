/*
 * Converts JSON values to QVariants by recursion: each array item and object entry goes back
 * through jsonToVariant, so nesting of any depth comes out as nested lists and maps.
 */
#include "KestilLib/json_variant.h"

#include <QVariantList>

namespace kestil {

QVariant jsonToVariant(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue(value.get<qint64>());
    case Json::value_t::number_unsigned:
        // The parser stores a whole number without a minus sign as unsigned, so a parsed 5 comes
        // here as quint64 while -5 takes the case above.
        return QVariant::fromValue(value.get<quint64>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case Json::value_t::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(value.size()));
        for (const Json& item : value)
            list.append(jsonToVariant(item));
        return list;
    }
    case Json::value_t::object:
        return jsonToVariantMap(value);
    case Json::value_t::null:
        return QVariant::fromValue(nullptr);
    default:
        return QVariant();
    }
}

QVariantMap jsonToVariantMap(const Json& value)
{
    // QVariantMap sorts by key, so the entry order of the JSON object is not kept.
    QVariantMap map;
    if (value.is_object())
        for (const auto& [key, item] : value.items())
            map.insert(QString::fromStdString(key), jsonToVariant(item));
    return map;
}

} // namespace kestil
