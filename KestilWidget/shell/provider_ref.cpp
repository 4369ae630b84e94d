/*
 * A new key and a registry change to the held key both lead to resolve(), which looks the provider
 * up again and moves the connections to it.
 */
#include "KestilWidget/shell/provider_ref.h"

#include "KestilLib/global_access.h"

namespace kestil {

ProviderRef::ProviderRef(QObject* parent) : QObject(parent)
{
    connect(&ksys(), &GlobalAccess::providerChanged, this, [this](const QString& changed) {
        if (!_key.isEmpty() && changed == _key)
            resolve();
    });
}

void ProviderRef::setKey(const QString& key)
{
    if (key == _key)
        return;
    _key = key;
    Q_EMIT keyChanged();
    resolve();
}

void ProviderRef::resolve()
{
    StateProvider* found = _key.isEmpty() ? nullptr : ksys().getProvider(_key);
    if (found == _provider.data())
        return;
    // A replaced provider may live on; still connected, its destruction would clear the new one.
    disconnect(_gone);
    disconnect(_value);
    _provider = found;
    if (found) {
        // QPointer turns null without a signal, so bindings learn of it here.
        _gone = connect(found, &QObject::destroyed, this, [this] {
            _provider.clear();
            Q_EMIT providerChanged();
        });
        _value = connect(found, &StateProvider::valueChanged, this, &ProviderRef::valueChanged);
    }
    Q_EMIT providerChanged();
}

} // namespace kestil
