/*
 * Holds typed values for QML and announces real changes only. A write goes through setValue(),
 * which asks the subclass's convert() for the value in its own kind, and then through store(),
 * which compares, assigns and signals; a refused value leaves the old one in place. Typed setters
 * take the same path as writes from QML, so both obey the same rules. FutureProvider differs: its
 * value comes from a coroutine, and a run number decides whether a finished run may still publish
 * its result.
 */
#include "KestilLib/state_provider.h"

#include "KestilLib/kestil_log.h"
#include "KestilLib/request_failure.h"

#include <QDebug>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <typeinfo>

namespace kestil {

namespace {

// Goes by the stored type, not by what QVariant could convert: a bool or the text "12" is no
// number here.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Gives every accepted number as a qint64, so an int provider's stored type stays the same
// whatever type was written. 3.0 becomes 3; 3.5 gives nullopt.
std::optional<QVariant> wholeNumber(const QVariant& value)
{
    if (!isNumber(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // QML hands every number over as a double; only whole ones are ints.
        const double d = value.toDouble();
        // The size limit, itself still accepted, also keeps the cast below within qint64; above it
        // neighbouring doubles lie more than 1 apart, so a whole number may already have lost its
        // last digit.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.007199254740992e15)
            return std::nullopt;
        return QVariant::fromValue(static_cast<qint64>(d));
    }
    // A larger unsigned value would come out of toLongLong() negative.
    if (value.typeId() == QMetaType::ULongLong &&
        value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return QVariant::fromValue(value.toLongLong());
}

} // namespace

// The initial value is stored as given, without convert(): a virtual call from here would not
// reach the subclass. The subclass constructor therefore has to pass a value already in its kind,
// as the range and point providers do with the helpers their convert() uses.
StateProvider::StateProvider(QString kind, QVariant initial, QObject* parent)
    : QObject(parent), _kind(std::move(kind)), _value(std::move(initial))
{}

void StateProvider::setValue(const QVariant& value)
{
    std::optional<QVariant> converted = convert(value);
    if (!converted) {
        qCWarning(lcProvider).noquote()
            << "ignoring a value that is not a" << _kind << ":" << value.typeName();
        return;
    }
    store(std::move(*converted));
}

void StateProvider::store(QVariant value)
{
    // The type is compared too because QVariant holds an int 1 and a double 1.0 to be equal; a
    // future whose result goes from one to the other still announces it.
    if (value == _value && value.typeId() == _value.typeId())
        return;
    // Assigned before the signal, so a slot that reads the value gets the new one.
    _value = std::move(value);
    Q_EMIT valueChanged();
}

IntProvider::IntProvider(qint64 initial, QObject* parent)
    : StateProvider(QStringLiteral("int"), QVariant::fromValue(initial), parent)
{}

std::optional<QVariant> IntProvider::convert(const QVariant& value) const
{
    return wholeNumber(value);
}

RealProvider::RealProvider(double initial, QObject* parent)
    : StateProvider(QStringLiteral("real"), initial, parent)
{}

std::optional<QVariant> RealProvider::convert(const QVariant& value) const
{
    if (!isNumber(value))
        return std::nullopt;
    return QVariant(value.toDouble());
}

TextProvider::TextProvider(const QString& initial, QObject* parent)
    : StateProvider(QStringLiteral("text"), initial, parent)
{}

std::optional<QVariant> TextProvider::convert(const QVariant& value) const
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value;
}

BoolProvider::BoolProvider(bool initial, QObject* parent)
    : StateProvider(QStringLiteral("bool"), initial, parent)
{}

std::optional<QVariant> BoolProvider::convert(const QVariant& value) const
{
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value;
}

ListProvider::ListProvider(const QVariantList& initial, QObject* parent)
    : StateProvider(QStringLiteral("list"), initial, parent)
{}

std::optional<QVariant> ListProvider::convert(const QVariant& value) const
{
    // QML arrays arrive as QJSValue or QVariantList; both convert.
    if (value.typeId() != QMetaType::QVariantList && !value.canConvert<QVariantList>())
        return std::nullopt;
    // Text is turned away by its type, whatever canConvert() says of it.
    if (value.typeId() == QMetaType::QString)
        return std::nullopt;
    return QVariant(value.toList());
}

MapProvider::MapProvider(const QVariantMap& initial, QObject* parent)
    : StateProvider(QStringLiteral("map"), initial, parent)
{}

std::optional<QVariant> MapProvider::convert(const QVariant& value) const
{
    if (value.typeId() != QMetaType::QVariantMap && !value.canConvert<QVariantMap>())
        return std::nullopt;
    return QVariant(value.toMap());
}

namespace {
QString jsonText(const Json& value)
{
    return QString::fromStdString(value.dump());
}
} // namespace

JsonProvider::JsonProvider(const Json& initial, QObject* parent)
    : StateProvider(QStringLiteral("json"), jsonText(initial), parent)
{}

Json JsonProvider::get() const
{
    // Editors read their record on every property read: each new text is parsed once.
    const QString text = value().toString();
    // The cache is keyed by the text itself, so no setter has to clear it; a changed text is
    // noticed at the next read.
    if (!_parsed || text != _parsedText) {
        _parsed = Json::parse(text.toStdString(), nullptr, false);
        _parsedText = text;
    }
    return *_parsed;
}

void JsonProvider::set(const Json& v)
{
    setValue(jsonText(v));
}

std::optional<QVariant> JsonProvider::convert(const QVariant& value) const
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const Json parsed = Json::parse(value.toString().toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    // Written out again from the parsed value, so spacing makes no difference: { "a" : 1 } is
    // stored as {"a":1}, the same text set() would produce, and a rewrite of it signals nothing.
    return QVariant(jsonText(parsed));
}

DateProvider::DateProvider(const QDateTime& initial, QObject* parent)
    : StateProvider(QStringLiteral("date"), initial, parent)
{}

std::optional<QVariant> DateProvider::convert(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QDate) {
        const QDate date = value.toDate();
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date.startOfDay());
    }
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    // The same instant in local time: 12:00 UTC is kept as 14:00 where the zone is two hours
    // ahead.
    return QVariant(value.toDateTime().toLocalTime());
}

namespace {

// Puts the pair in order, so (5, 2) gives start 2 and end 5. Constructor, setter and convert() all
// build their map here, which gives equal ranges equal maps.
QVariant rangeValue(double a, double b)
{
    return QVariantMap{{QStringLiteral("start"), std::min(a, b)},
                       {QStringLiteral("end"), std::max(a, b)}};
}

} // namespace

RangeProvider::RangeProvider(double start, double end, QObject* parent)
    : StateProvider(QStringLiteral("range"), rangeValue(start, end), parent)
{}

void RangeProvider::set(double start, double end)
{
    setValue(rangeValue(start, end));
}

std::optional<QVariant> RangeProvider::convert(const QVariant& value) const
{
    // A value that is no map gives an empty one; its missing ends are then invalid variants, which
    // isNumber() refuses. Other keys of the map are dropped.
    const QVariantMap map = value.toMap();
    const QVariant a = map.value(QStringLiteral("start"));
    const QVariant b = map.value(QStringLiteral("end"));
    if (!isNumber(a) || !isNumber(b) || !std::isfinite(a.toDouble()) ||
        !std::isfinite(b.toDouble()))
        return std::nullopt;
    return rangeValue(a.toDouble(), b.toDouble());
}

void bumpReloadTick(IntProvider& tick)
{
    // The tick has to grow on each call, since store() swallows an equal value and the list would
    // not reload. With the tick at 1000, a clock at 1005 gives 1005, while a clock at 1000, or one
    // set back to 900, gives 1001.
    tick.set(std::max(clock::now().toMSecsSinceEpoch(), tick.get() + 1));
}

namespace {

// A typed null, which QML sees as null; an invalid QVariant would reach it as undefined.
QVariant nullValue()
{
    return QVariant::fromValue(nullptr);
}

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

} // namespace

PointProvider::PointProvider(std::optional<QPointF> initial, QObject* parent)
    : StateProvider(QStringLiteral("point"), initial ? QVariant(*initial) : nullValue(), parent)
{}

std::optional<QPointF> PointProvider::get() const
{
    if (isNull(value()))
        return std::nullopt;
    return value().toPointF();
}

void PointProvider::set(std::optional<QPointF> v)
{
    setValue(v ? QVariant(*v) : nullValue());
}

std::optional<QVariant> PointProvider::convert(const QVariant& value) const
{
    // Undefined and null both end as the one null form, so clearing an already empty point is no
    // change.
    if (isNull(value))
        return nullValue();
    if (value.typeId() != QMetaType::QPointF && value.typeId() != QMetaType::QPoint)
        return std::nullopt;
    const QPointF p = value.toPointF();
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return std::nullopt;
    return QVariant(p);
}

OptionalIntProvider::OptionalIntProvider(std::optional<qint64> initial, QObject* parent)
    : StateProvider(QStringLiteral("optional int"),
                    initial ? QVariant::fromValue(*initial) : nullValue(), parent)
{}

std::optional<qint64> OptionalIntProvider::get() const
{
    // Without this test an absent number would read as 0, which is a valid entry of its own.
    if (isNull(value()))
        return std::nullopt;
    return value().toLongLong();
}

void OptionalIntProvider::set(std::optional<qint64> v)
{
    setValue(v ? QVariant::fromValue(*v) : nullValue());
}

std::optional<QVariant> OptionalIntProvider::convert(const QVariant& value) const
{
    if (isNull(value))
        return nullValue();
    // The same whole numbers an int provider takes.
    return wholeNumber(value);
}

FutureProvider::FutureProvider(QObject* parent)
    : StateProvider(QStringLiteral("future"), QVariant(), parent)
{}

FutureProvider::FutureProvider(Producer producer, QObject* parent)
    : StateProvider(QStringLiteral("future"), QVariant(), parent), _producer(std::move(producer))
{}

// Takes any type, an invalid value included. A direct setValue() thus replaces the result without
// touching the loading flag, the error or the run number.
std::optional<QVariant> FutureProvider::convert(const QVariant& value) const
{
    return value;
}

// Only later changes of the source start a run; the first one needs its own call to run().
void FutureProvider::watch(StateProvider* source)
{
    connect(source, &StateProvider::valueChanged, this, &FutureProvider::run);
}

void FutureProvider::run()
{
    if (!_producer)
        return;
    // The number goes up before the producer starts, which makes every run still waiting outdated
    // at once. The returned task is dropped: a QCoro task starts immediately and goes on without
    // its handle.
    runOnce(++_generation);
}

QCoro::Task<void> FutureProvider::runOnce(quint64 generation)
{
    // The provider may be destroyed while the producer waits, so after the co_await no member may
    // be touched until this pointer has been checked.
    QPointer<FutureProvider> self(this);
    setLoading(true);
    QVariant result;
    QString failure;
    try {
        result = co_await _producer();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        // An empty text means success further down, so an exception without a message needs one
        // here.
        if (failure.isEmpty())
            failure = QStringLiteral("error");
        // The page shows either as failed; anything but a request's own failure is also a bug
        // of ours (a JSON value read as the wrong type, an index past the end...) and says so.
        if (!dynamic_cast<const RequestFailure*>(&e))
            qCCritical(lcProvider).noquote()
                << "BUG: a producer failed with" << typeid(e).name() << failure;
    }
    // The pointer is tested first, as reading _generation needs a living object. If run 2 starts
    // while run 1 waits, run 1 returns with 1 against 2 and leaves everything alone; loading stays
    // true until run 2 ends.
    if (!self || generation != _generation)
        co_return;
    // A success clears the error of an earlier run, while a failure keeps the last good value.
    // Loading drops last, so a listener on loadingChanged finds value and error already settled.
    setError(failure);
    if (failure.isEmpty())
        store(std::move(result));
    setLoading(false);
}

void FutureProvider::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void FutureProvider::setError(const QString& error)
{
    if (_error == error)
        return;
    _error = error;
    Q_EMIT errorChanged();
}

} // namespace kestil
