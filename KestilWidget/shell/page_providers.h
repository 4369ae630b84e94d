#pragma once
// The state providers one page registered in ksys, removed again when the page goes.

#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

namespace kestil {

class GlobalAccess;
class StateProvider;

// A page's scoped registration handle (KestilScreen::providers()). `add` parents a provider
// without parent to the page, so the page owns it (never ksys: this matters for the secret ones,
// which must not outlive their page), and registers it under the key. `clear` and the
// destructor remove each key only while it still holds the provider this handle put there: a
// later page that registered the same key keeps its entry when the earlier page goes.
class PageProviders
{
public:
    explicit PageProviders(QObject* owner) : _owner(owner) {}
    ~PageProviders() { clear(); }
    PageProviders(const PageProviders&) = delete;
    PageProviders& operator=(const PageProviders&) = delete;

    template <typename P> P* add(const QString& key, P* provider)
    {
        addProvider(key, provider);
        return provider;
    }
    // Removes one key now, if it still holds this handle's provider.
    void remove(const QString& key);
    // Removes every key this handle registered that still holds its provider.
    void clear();

private:
    void addProvider(const QString& key, StateProvider* provider);
    void release(const QString& key, StateProvider* ours);

    QObject* _owner;
    QPointer<GlobalAccess> _registry;
    std::vector<std::pair<QString, QPointer<StateProvider>>> _entries;
};

} // namespace kestil
