#pragma once
// A map that keeps its keys in the order they were first added, with constant-time lookup.
// Replacing the value of a held key keeps its place.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestil {

template <typename V> class OrderedIndex
{
public:
    // The value under key, or a default-made V (null pointer) when the key is not held.
    V find(const std::string& key) const
    {
        const auto it = _index.find(key);
        return it == _index.end() ? V{} : _entries[it->second].second;
    }
    bool contains(const std::string& key) const { return _index.count(key) > 0; }

    // Stores value under key; returns the value it replaced (a default-made V when new).
    V put(const std::string& key, V value)
    {
        const auto it = _index.find(key);
        if (it != _index.end())
            return std::exchange(_entries[it->second].second, std::move(value));
        _index.emplace(key, _entries.size());
        _entries.emplace_back(key, std::move(value));
        return V{};
    }

    // Keeps the entries for which keep(key, value) holds, in their order.
    template <typename Keep> void retain(Keep keep)
    {
        std::vector<std::pair<std::string, V>> kept;
        kept.reserve(_entries.size());
        for (auto& entry : _entries)
            if (keep(entry.first, entry.second))
                kept.push_back(std::move(entry));
        _entries = std::move(kept);
        _index.clear();
        for (size_t at = 0; at < _entries.size(); ++at)
            _index.emplace(_entries[at].first, at);
    }

    void clear()
    {
        _entries.clear();
        _index.clear();
    }

    const std::vector<std::pair<std::string, V>>& entries() const { return _entries; }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

private:
    std::vector<std::pair<std::string, V>> _entries;
    std::unordered_map<std::string, size_t> _index;
};

} // namespace kestil
