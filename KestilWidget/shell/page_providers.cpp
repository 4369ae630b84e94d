/*
 * Keeps a page's keys in step between its own list and the registry: adding writes both, while
 * removing drops the list entry and lets release decide whether the registry's goes too.
 */
#include "KestilWidget/shell/page_providers.h"

#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"

#include <algorithm>

namespace kestil {

void PageProviders::addProvider(const QString& key, StateProvider* provider)
{
    if (!_registry)
        _registry = &ksys();
    if (provider && !provider->parent())
        provider->setParent(_owner);
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    // A key added twice keeps one entry, holding the newer provider; the earlier one is not
    // deleted here.
    if (it != _entries.end())
        it->second = provider;
    else
        _entries.emplace_back(key, provider);
    _registry->setProvider(key, provider);
}

void PageProviders::release(const QString& key, StateProvider* ours)
{
    if (!_registry)
        return;
    // A dead provider of ours reads as null; so does an entry whose provider is gone.
    StateProvider* registered = _registry->getProvider(key);
    if (registered == ours || !registered)
        _registry->removeProvider(key);
}

void PageProviders::remove(const QString& key)
{
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    if (it == _entries.end())
        return;
    // Released before the erase, since the key is passed by reference into this entry.
    release(it->first, it->second.data());
    _entries.erase(it);
}

void PageProviders::clear()
{
    // The list is emptied first, so a second clear, as from the destructor, releases nothing.
    for (const auto& [key, ours] : std::exchange(_entries, {}))
        release(key, ours.data());
}

} // namespace kestil
