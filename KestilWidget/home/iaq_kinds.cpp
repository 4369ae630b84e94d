#include "KestilWidget/home/iaq_kinds.h"

#include "KestilWidget/charts/chart_property.h"

namespace kestil::iaq {

namespace {
QString textField(const Json& point, const char* key)
{
    if (!point.is_object())
        return {};
    const auto it = point.find(key);
    return it != point.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                : QString();
}
bool isAc(const Json& point)
{
    return textField(point, "type") == QLatin1String("Ac");
}
} // namespace

bool isTemperature(const Json& point)
{
    return isAc(point) || textField(point, "usage") == QLatin1String("temp");
}

QString kindOf(const Json& point, const QString& absent)
{
    if (isAc(point))
        return QStringLiteral("temp");
    const QString usage = textField(point, "usage");
    return usage.isEmpty() ? absent : usage;
}

QString unitKeyOf(const Json& point)
{
    // A temperature sensor's own unit text names °C, but its values show in the display unit.
    return isTemperature(point) ? QStringLiteral("DEG") : textField(point, "unit");
}

bool isRangeKind(const QString& kind)
{
    return kind == QLatin1String("temp") || kind == QLatin1String("humi");
}

QString thresholdText(double value)
{
    return chart_text::shortest(value);
}

double thresholdAt(const Json& pair, size_t index)
{
    return pair.is_array() && pair.size() > index && pair[index].is_number()
               ? pair[index].get<double>()
               : 0.0;
}

} // namespace kestil::iaq
