/*
 * Computes, paints and drives the set-point dial. The dial classes do the arithmetic in the
 * display unit, `SetpointRing` paints the arc, and `SetpointDialItem` ties both to a Celsius
 * provider and a point's record. Changes of provider, record, controller, words or value end in
 * `refresh`, which reads the record into the dial first and sets the value second. A press goes
 * the other way: the dial moves its value, the Celsius goes to the provider, and the provider's
 * change signal brings it back through `refresh`.
 */
#include "KestilWidget/operation/setpoint_panel.h"

#include "KestilLib/kestil_controller.h"
#include "KestilWidget/controls/selector_logic.h"
#include "KestilWidget/operation/operable_attributes.h"
#include "KestilWidget/operation/qml_json.h"
#include "KestilWidget/operation/simple_setpoint_panel.h"
#include "KestilWidget/shell/kestil_colors.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace kestil {

namespace {

// A value closer than this to the end it moves towards jumps onto that end.
constexpr double kEndMargin = 0.11111111;

// Sums of tenths and halves leave float noise (24.4999999); six decimals is far below any step.
double clean(double v)
{
    return std::round(v * 1e6) / 1e6;
}

// A number, or a text that reads as one.
std::optional<double> numberOf(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double v = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
    }
    return std::nullopt;
}

// List limits must be real JSON numbers; unlike `numberOf`, a text such as "18" does not count.
std::optional<double> entry(const Json& list, std::size_t i)
{
    if (!list.is_array() || list.size() <= i || !list[i].is_number())
        return std::nullopt;
    return list[i].get<double>();
}

} // namespace

double SetpointDial::plus()
{
    const double max = maximum();
    // With a maximum of 30, 29.95 lies within the margin and goes straight to 30, while 29.7 with
    // a step of 0.5 reaches 30.2 and is cut back below.
    double v = _value + kEndMargin >= max ? max : _value + _step;
    if (v > max)
        v = max;
    // Has to come before the rounding down to halves: 24.4999999 would otherwise fall to 24.0
    // instead of staying at 24.5.
    v = clean(v);
    // Brings a value between the halves back onto them: 23.3 plus 0.5 is 23.8, and floor(47.6) / 2
    // gives 23.5.
    if (_decimalShown && v != std::floor(v))
        v = std::floor(v * 2) / 2;
    _value = v;
    return _access->spRevConvert(v);
}

double SetpointDial::minus()
{
    const double min = minimum();
    // With a minimum of 18, 18.1 is within the margin and goes to 18; 18.3 with a step of 0.5
    // gives 17.8, which the next test lifts to 18.
    double v = _value - kEndMargin > min ? _value - _step : min;
    if (v < min)
        v = min;
    _value = clean(v);
    return _access->spRevConvert(_value);
}

double SetpointDial::arcFraction(double value, double minimum, double maximum)
{
    const double span = maximum - minimum;
    if (span == 0 || !std::isfinite(span) || !std::isfinite(value))
        return 0.844 * 0.09375;
    // The factor reduces to 0.844 / span, so the result is 0.844 * ((value - minimum) / span +
    // 0.09375). For 18 to 30, the minimum gives 0.079125, 24 gives 0.501125 and 30 gives 0.923125:
    // neither end of the range reaches an empty or a full circle.
    return (value - (minimum - 0.09375 * span)) * (50 / (span / 2) - 15.6 / span) / 100;
}

// The value with one decimal, halves of a tenth rounded up whatever binary form they have
// (31.95 reads "32.0", not "31.9").
static QString oneDecimal(double v)
{
    return QString::number(std::round(clean(v * 10)) / 10, 'f', 1);
}

QString SetpointDial::figures() const
{
    if (!_decimalShown) {
        // Written from the double: a limit or set point from the record may be past what a
        // whole-number type holds (1e300 °C is infinite in °F).
        const double whole = std::floor(clean(_value));
        // Tiny negative noise can leave a negative zero, which would print as "-0".
        return QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
    }
    // `figures` and `decimal` cut the same rounded text at its point, so they agree on a carry:
    // 31.95 shows as "32" and ".0".
    const QString text = oneDecimal(_value);
    return text.left(text.indexOf(QLatin1Char('.')));
}

QString SetpointDial::decimal() const
{
    if (!_decimalShown)
        return {};
    const QString text = oneDecimal(_value);
    return text.mid(text.indexOf(QLatin1Char('.')));
}

QString SetpointDial::minimumText() const
{
    return selectors::labelNumber(minimum()) + _unit;
}

QString SetpointDial::maximumText() const
{
    return selectors::labelNumber(maximum()) + _unit;
}

// Each call reads everything but the range afresh; `_minC` and `_maxC` can outlive a record that
// lacks a readable one. The step is settled last, since its lower bound depends on
// `_decimalShown`.
void SetpointPanel::GetPointData(const Json& record)
{
    _room = numberOf(attributes::field(record, "temp"));
    const Json& mode = attributes::field(record, "actual_mode");
    _actualMode = mode.is_string() ? QString::fromStdString(mode.get<std::string>()) : QString();
    const Json& hide = attributes::field(record, "hide_mode");
    _hideMode = hide.is_boolean() && hide.get<bool>();
    _unit = _access->getWord(QStringLiteral("DEG"));
    // Without a usable "sp_step" the finest step the dial knows.
    _step = numberOf(attributes::field(record, "sp_step")).value_or(0.5);
    _decimalShown = _access->tempUnit() != QLatin1String("F");

    // The range is taken only when everything on the way to it reads; otherwise the last one
    // read stays.
    const auto readRange = [&](const char* setPoint, const char* validKey, const char* limitKey,
                               const char* rangeKey) {
        const Json& sp = attributes::field(record, setPoint);
        // A null set point still lets the range be read; one that is present but is no number
        // blocks it.
        if (!sp.is_null() && !numberOf(sp))
            return;
        // A missing limit flag is false, as the point's data model has it: the range holds.
        const bool limited = json::isTrue(attributes::field(record, validKey));
        const Json& list = attributes::field(record, limited ? limitKey : rangeKey);
        const auto low = entry(list, 0), high = entry(list, 1);
        if (low && high) {
            _minC = *low;
            _maxC = *high;
        }
    };
    if (_actualMode == QLatin1String("C")) {
        _colour = colors::cool;
        readRange("csp", "csp_limit_valid", "csp_limit", "csp_range");
    } else if (_actualMode == QLatin1String("H")) {
        _colour = colors::heat;
        readRange("hsp", "hsp_limit_valid", "hsp_limit", "hsp_range");
    } else if (_actualMode == QLatin1String("F")) {
        // This mode mixes two lists and looks at no limit flags: "csp_range" [18, 30] with
        // "hsp_range" [16, 28] gives 18 to 28.
        _colour = colors::green;
        const Json& sp = attributes::field(record, "hsp");
        const auto low = entry(attributes::field(record, "csp_range"), 0);
        const auto high = entry(attributes::field(record, "hsp_range"), 1);
        if ((sp.is_null() || numberOf(sp)) && low && high) {
            _minC = *low;
            _maxC = *high;
        }
    } else {
        // Having no colour also makes the item inactive, so its presses do nothing.
        _colour.reset();
    }

    if (_step < 0.5)
        _step = 0.5;
    // Whole degrees are shown rounded down, so a half step from 72 to 72.5 would leave the figure
    // unchanged. A recorded step of 0.1 becomes 0.5 above and 1 here.
    if (!_decimalShown && _step < 1)
        _step = 1;
}

QString SetpointPanel::roomText() const
{
    // The room temperature goes through `tempConvert`, not the `spConvert` used for set points.
    const QString temp =
        _room ? selectors::labelNumber(_access->tempConvert(*_room)) : QStringLiteral("--");
    return QLatin1Char(' ') + temp + QLatin1Char(' ') + _unit;
}

SetpointRing::SetpointRing(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SetpointRing::paint(QPainter* painter)
{
    paintRing(painter, std::min(width(), height()), _fraction, _color);
}

void SetpointRing::paintRing(QPainter* painter, qreal diameter, double fraction,
                             const QColor& color)
{
    constexpr qreal stroke = 6;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen straddles its path, so half its width is left free on each side: a diameter of 200
    // gives a track of 194 starting at 3.
    const QRectF track(stroke / 2, stroke / 2, diameter - stroke, diameter - stroke);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor::fromRgba(0x75E6E6E6), stroke, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(track);
    // A progress ring: the arc never runs backwards nor round more than once.
    const double shown = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (shown > 0 && color.isValid()) {
        painter->setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
        // Qt counts angles anticlockwise from three o'clock in 1/16 degree: start at six o'clock
        // and run clockwise.
        painter->drawArc(track, -90 * 16, -qRound(shown * 360 * 16));
    }
    const qreal inner = diameter * 195.0 / 200.0;
    const qreal offset = (diameter - inner) / 2;
    painter->setPen(QPen(QColor::fromRgba(0x155C5C5C), 1));
    painter->drawEllipse(QRectF(offset + 0.5, offset + 0.5, inner - 1, inner - 1));
    painter->restore();
}

SetpointDialItem::SetpointDialItem(QQuickItem* parent) : QQuickItem(parent)
{
    connect(&ksys(), &GlobalAccess::wordsChanged, this, &SetpointDialItem::refresh);
    connect(&ksys(), &GlobalAccess::currentControllerChanged, this, &SetpointDialItem::followPoint);
    connect(this, &SetpointDialItem::sourceChanged, this, &SetpointDialItem::followPoint);
}

// Drops the old subscription before making a new one, so repeated calls do not stack up. A record
// that was set explicitly takes precedence over the point, and then no pushes are followed.
void SetpointDialItem::followPoint()
{
    // The room temperature and the mode come with the point's pushes, not with the provider.
    disconnect(_pushes);
    if (!_record.isValid() || _record.isNull())
        if (auto* controller = qobject_cast<KestilController*>(ksys().currentController()))
            if (PointStatus* status = controller->getPointStatusProvider(_pointId))
                _pushes = connect(status, &PointStatus::changed, &_pushed, &FrameBatch::mark);
    refresh();
}

SetpointDialItem::~SetpointDialItem() = default;

void SetpointDialItem::setProvider(StateProvider* provider)
{
    if (_provider == provider)
        return;
    // Without this the previous provider would go on refreshing the dial.
    disconnect(_watch);
    _provider = provider;
    if (provider)
        _watch = connect(provider, &StateProvider::valueChanged, this, &SetpointDialItem::refresh);
    Q_EMIT sourceChanged();
}

void SetpointDialItem::setRecord(const QVariant& record)
{
    _record = record;
    Q_EMIT sourceChanged();
}

void SetpointDialItem::componentComplete()
{
    QQuickItem::componentComplete();
    // Set before the provider is looked up, because `setProvider` leads to `refresh`, which does
    // nothing until this is true.
    _complete = true;
    // A provider set directly wins over the key.
    if (!_provider && !_providerKey.isEmpty()) {
        _ref = new ProviderRef(this);
        _ref->setKey(_providerKey);
        connect(_ref, &ProviderRef::providerChanged, this,
                [this] { setProvider(_ref->provider()); });
        // The key was set before the signal was connected, so a provider found at once has to be
        // fetched by hand.
        setProvider(_ref->provider());
    }
    // Needed even after the lookup: `setProvider` returns early when the key finds no provider,
    // and nothing would have been drawn yet.
    followPoint();
}

// An explicit record comes first, then the point's live data; with neither, an empty object.
Json SetpointDialItem::currentRecord() const
{
    if (_record.isValid() && !_record.isNull())
        return variantToJson(_record);
    if (auto* controller = qobject_cast<KestilController*>(ksys().currentController()))
        if (const auto data = controller->pointData(_pointId))
            return *data;
    return Json::object();
}

void SetpointDialItem::refresh()
{
    if (!_complete)
        return;
    // The cast of an empty `_dial` gives null, so the first call makes a dial through the `!_dial`
    // test. Later calls replace it when `_simple` no longer matches its type, and the new dial
    // starts without the range the old one had read.
    const bool isSimple = dynamic_cast<SimpleSetpointPanel*>(_dial.get()) != nullptr;
    if (!_dial || isSimple != _simple) {
        if (_simple)
            _dial = std::make_unique<SimpleSetpointPanel>();
        else
            _dial = std::make_unique<SetpointPanel>();
    }
    if (auto* simple = dynamic_cast<SimpleSetpointPanel*>(_dial.get()))
        simple->GetPointData(_pointId);
    else
        static_cast<SetpointPanel*>(_dial.get())->GetPointData(currentRecord());
    // Without a provider the dial rests at its minimum.
    const double celsius =
        _provider ? _provider->value().toDouble() : ksys().spRevConvert(_dial->minimum());
    _dial->setCelsius(celsius);
    Q_EMIT viewChanged();
}

void SetpointDialItem::write(double celsius)
{
    if (_provider)
        _provider->setValue(celsius);
}

void SetpointDialItem::plus()
{
    // The dial's own value moves first, but the view hears of it through the provider's signal and
    // `refresh`. Without a provider or a mode colour the press is dropped before anything moves.
    if (_dial && _provider && active())
        write(_dial->plus());
}

void SetpointDialItem::minus()
{
    if (_dial && _provider && active())
        write(_dial->minus());
}

bool SetpointDialItem::active() const
{
    return _dial && _dial->colour().has_value();
}

QColor SetpointDialItem::modeColor() const
{
    // `active` also guards the dereference, as it is true only when both a dial and a colour
    // exist.
    return active() ? QColor::fromRgba(*_dial->colour()) : QColor(Qt::transparent);
}

double SetpointDialItem::value() const
{
    return _dial ? _dial->value() : 0;
}

double SetpointDialItem::fraction() const
{
    return _dial ? _dial->fraction() : 0;
}

QString SetpointDialItem::figures() const
{
    return _dial ? _dial->figures() : QString();
}

QString SetpointDialItem::decimal() const
{
    return _dial ? _dial->decimal() : QString();
}

QString SetpointDialItem::unit() const
{
    return _dial ? _dial->unit() : QString();
}

bool SetpointDialItem::roomShown() const
{
    // Room details exist on `SetpointPanel` alone; with another kind of dial, or none yet, the
    // cast gives null and nothing is shown.
    const auto* panel = dynamic_cast<const SetpointPanel*>(_dial.get());
    return panel && panel->roomShown();
}

QString SetpointDialItem::roomText() const
{
    const auto* panel = dynamic_cast<const SetpointPanel*>(_dial.get());
    return panel ? panel->roomText() : QString();
}

QString SetpointDialItem::minimumText() const
{
    return _dial ? _dial->minimumText() : QString();
}

QString SetpointDialItem::maximumText() const
{
    return _dial ? _dial->maximumText() : QString();
}

} // namespace kestil
