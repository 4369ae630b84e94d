#pragma once
// Named state shared between pages and the common controls. A provider holds one value of a
// fixed kind and announces every change, so QML bindings on `value` follow it.

#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace kestil {

// Subclasses name their base with its namespace (`public kestil::StateProvider`): the QML type
// registrar of Qt 6.4 looks a base up by its full name only, and without it the QML type of a
// provider loses `value`.
class StateProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString kind READ kind CONSTANT)

public:
    QVariant value() const { return _value; }
    // Stores the value converted to the provider's kind; a value that does not convert is
    // ignored with a print. Watchers hear of it only when the stored value changed.
    void setValue(const QVariant& value);
    QString kind() const { return _kind; }

Q_SIGNALS:
    void valueChanged();

protected:
    StateProvider(QString kind, QVariant initial, QObject* parent);
    // The value in the provider's own kind, or nullopt when it cannot be one.
    virtual std::optional<QVariant> convert(const QVariant& value) const = 0;
    void store(QVariant value);

private:
    QString _kind;
    QVariant _value;
};

class IntProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit IntProvider(qint64 initial = 0, QObject* parent = nullptr);
    qint64 get() const { return value().toLongLong(); }
    void set(qint64 v) { setValue(QVariant::fromValue(v)); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

class RealProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit RealProvider(double initial = 0.0, QObject* parent = nullptr);
    double get() const { return value().toDouble(); }
    void set(double v) { setValue(v); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

class TextProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit TextProvider(const QString& initial = {}, QObject* parent = nullptr);
    QString get() const { return value().toString(); }
    void set(const QString& v) { setValue(v); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

class BoolProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit BoolProvider(bool initial = false, QObject* parent = nullptr);
    bool get() const { return value().toBool(); }
    void set(bool v) { setValue(v); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

class ListProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit ListProvider(const QVariantList& initial = {}, QObject* parent = nullptr);
    QVariantList get() const { return value().toList(); }
    void set(const QVariantList& v) { setValue(v); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

class MapProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit MapProvider(const QVariantMap& initial = {}, QObject* parent = nullptr);
    QVariantMap get() const { return value().toMap(); }
    void set(const QVariantMap& v) { setValue(v); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

// A JSON value kept in its own key order (a map provider's keys come back sorted), held as its
// compact text so that a write of the same value is no change.
class JsonProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit JsonProvider(const Json& initial = Json::object(), QObject* parent = nullptr);
    Json get() const;
    void set(const Json& v);

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;

private:
    mutable QString _parsedText;
    mutable std::optional<Json> _parsed;
};

// A local date-time; a bare date stands for its midnight.
class DateProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit DateProvider(const QDateTime& initial = clock::now(), QObject* parent = nullptr);
    QDateTime get() const { return value().toDateTime(); }
    void set(const QDateTime& v) { setValue(v); }

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

// A pair of reals {"start", "end"} with start never above end (a reversed pair is put in order).
class RangeProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    RangeProvider(double start, double end, QObject* parent = nullptr);
    double start() const { return value().toMap().value(QStringLiteral("start")).toDouble(); }
    double end() const { return value().toMap().value(QStringLiteral("end")).toDouble(); }
    void set(double start, double end);

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

// Tells the list that handed out this tick to load again after a save or a deletion: the time in
// ms, or one more than the tick when that is not larger, so two saves in one ms still reload.
void bumpReloadTick(IntProvider& tick);

// An optional point (a touch on a chart); null is absent.
class PointProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit PointProvider(std::optional<QPointF> initial = std::nullopt,
                           QObject* parent = nullptr);
    std::optional<QPointF> get() const;
    void set(std::optional<QPointF> v);

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

// An optional whole number (a selected entry); null is absent.
class OptionalIntProvider : public kestil::StateProvider
{
    Q_OBJECT
public:
    explicit OptionalIntProvider(std::optional<qint64> initial = std::nullopt,
                                 QObject* parent = nullptr);
    std::optional<qint64> get() const;
    void set(std::optional<qint64> v);

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;
};

// The result of an operation that waits. `run` starts it (again); while it runs `loading` is
// true, then `value` holds its result or `error` the failure. A result of an earlier run that
// finishes after a later run started is dropped. `watch` reruns it whenever a provider changes.
// A failure other than a RequestFailure is a bug: it sets `error` too, with a critical print.
class FutureProvider : public kestil::StateProvider
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    using Producer = std::function<QCoro::Task<QVariant>()>;

    explicit FutureProvider(QObject* parent = nullptr);
    FutureProvider(Producer producer, QObject* parent = nullptr);

    void setProducer(Producer producer) { _producer = std::move(producer); }
    void watch(StateProvider* source);

    bool loading() const { return _loading; }
    QString error() const { return _error; }
    // How many runs were started.
    quint64 runs() const { return _generation; }

public Q_SLOTS:
    void run();

Q_SIGNALS:
    void loadingChanged();
    void errorChanged();

protected:
    std::optional<QVariant> convert(const QVariant& value) const override;

private:
    QCoro::Task<void> runOnce(quint64 generation);
    void setLoading(bool loading);
    void setError(const QString& error);

    Producer _producer;
    quint64 _generation = 0;
    bool _loading = false;
    QString _error;
};

} // namespace kestil
