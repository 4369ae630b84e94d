#pragma once
// The C++ side of the selector tests: registers typed providers in `ksys`, reads them back and
// switches the saved language and the temperature unit.

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>

class SelectorTestHelper : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void registerText(const QString& key, const QString& value)
    {
        kestil::ksys().setProvider(key, new kestil::TextProvider(value, this));
    }
    Q_INVOKABLE void registerInt(const QString& key, qint64 value)
    {
        kestil::ksys().setProvider(key, new kestil::IntProvider(value, this));
    }
    Q_INVOKABLE void registerReal(const QString& key, double value)
    {
        kestil::ksys().setProvider(key, new kestil::RealProvider(value, this));
    }
    Q_INVOKABLE void registerBool(const QString& key, bool value)
    {
        kestil::ksys().setProvider(key, new kestil::BoolProvider(value, this));
    }
    Q_INVOKABLE void registerList(const QString& key, const QVariantList& value)
    {
        kestil::ksys().setProvider(key, new kestil::ListProvider(value, this));
    }
    Q_INVOKABLE void registerRange(const QString& key, double start, double end)
    {
        kestil::ksys().setProvider(key, new kestil::RangeProvider(start, end, this));
    }
    // A local date-time (month 1..12).
    Q_INVOKABLE void registerDate(const QString& key, int y, int m, int d, int h = 0, int min = 0)
    {
        kestil::ksys().setProvider(
            key, new kestil::DateProvider(QDateTime(QDate(y, m, d), QTime(h, min)), this));
    }
    Q_INVOKABLE void removeProvider(const QString& key) { kestil::ksys().removeProvider(key); }

    Q_INVOKABLE QVariant value(const QString& key) const
    {
        auto* provider = kestil::ksys().getProvider(key);
        return provider ? provider->value() : QVariant();
    }
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value)
    {
        if (auto* provider = kestil::ksys().getProvider(key))
            provider->setValue(value);
    }
    // A date provider's value as "yyyy-MM-dd hh:mm" in local time.
    Q_INVOKABLE QString dateText(const QString& key) const
    {
        auto* dates = kestil::ksys().getProviderAs<kestil::DateProvider>(key);
        return dates ? dates->get().toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
    }
    // Whether the process runs in a zone with daylight saving (the tests ask for one).
    Q_INVOKABLE bool localZoneHasDst() const
    {
        return QTimeZone::systemTimeZone().hasDaylightTime();
    }

    // Fixes the app's clock at noon of a day (month 1..12), or lets it run again.
    Q_INVOKABLE void setToday(int y, int m, int d)
    {
        kestil::clock::setNow(QDateTime(QDate(y, m, d), QTime(12, 0)));
    }
    Q_INVOKABLE void resetClock() { kestil::clock::reset(); }

    Q_INVOKABLE void setLang(const QString& code) { kestil::ksys().setLang(code); }
    Q_INVOKABLE void setTempUnit(const QString& unit) { kestil::ksys().setTempUnit(unit); }
    Q_INVOKABLE QString env(const QString& name) const
    {
        return qEnvironmentVariable(name.toLatin1().constData());
    }
};
