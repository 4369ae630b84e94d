/*
 * Lets QML tests put integer providers into the global `ksys` under a key, then change, read or
 * remove them from C++, and set the logout reason provider as well.
 */
#pragma once
// The C++ side of the provider binding tests: registers and changes providers in `ksys`.

#include "KestilLib/global_access.h"

#include <QObject>

class ProviderTestHelper : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void registerInt(const QString& key, qint64 value)
    {
        kestil::ksys().setProvider(key, new kestil::IntProvider(value, this));
    }
    Q_INVOKABLE void setInt(const QString& key, qint64 value)
    {
        // The key must already hold an IntProvider, as after registerInt: the lookup result is
        // used directly.
        kestil::ksys().getProviderAs<kestil::IntProvider>(key)->set(value);
    }
    Q_INVOKABLE qint64 intValue(const QString& key) const
    {
        return kestil::ksys().getProviderAs<kestil::IntProvider>(key)->get();
    }
    Q_INVOKABLE void removeProvider(const QString& key) { kestil::ksys().removeProvider(key); }
    Q_INVOKABLE void setLogoutReason(const QString& reason)
    {
        kestil::ksys().logoutReason()->set(reason);
    }
};
