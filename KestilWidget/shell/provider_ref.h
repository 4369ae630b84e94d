#pragma once
// How a control holds the provider of a key: `ProviderRef { id: ref; key: control.providerKey }`
// and `property StateProvider provider: ref.provider`. `provider` follows the registry: it
// changes when the key is registered, replaced or removed, and reads null once the provider is
// destroyed, so the order in which a page registers and its controls are made never matters.
// C++ watchers use it too: `valueChanged` passes on the value changes of whichever provider the
// key holds.

#include "KestilLib/state_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class ProviderRef : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The key looked up; the empty text holds no provider.
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(kestil::StateProvider* provider READ provider NOTIFY providerChanged)

public:
    explicit ProviderRef(QObject* parent = nullptr);

    QString key() const { return _key; }
    void setKey(const QString& key);
    StateProvider* provider() const { return _provider.data(); }

Q_SIGNALS:
    void keyChanged();
    void providerChanged();
    void valueChanged();

private:
    void resolve();

    QString _key;
    QPointer<StateProvider> _provider;
    QMetaObject::Connection _gone;
    QMetaObject::Connection _value;
};

} // namespace kestil
