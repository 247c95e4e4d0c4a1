/*
 * Wraps std::unordered_map so that each stored value is retained on the way in and released on the
 * way out. V has to be a pointer to a type with retain() and release(). Iteration order is
 * unspecified.
 */
#pragma once
#include <cstdlib>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

// An unordered map to Ref pointers that holds one reference to each value.
template <class K, class V>
class Map {
public:
    using RefMap = std::unordered_map<K, V>;
    using iterator = typename RefMap::iterator;
    using const_iterator = typename RefMap::const_iterator;

    // Do not assign to an iterator's second: that would swap the pointer without a retain or
    // release.
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

    Map() = default;
    // The capacity must not be negative, as the cast would turn -1 into the largest size_t.
    explicit Map(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }
    Map(const Map<K, V>& other)
        : _data(other._data)
    {
        addRefForAllObjects();
    }
    // Takes over the references along with the table, so no count changes.
    Map(Map<K, V>&& other) noexcept
        : _data(std::move(other._data))
    {
    }
    ~Map() { clear(); }
    Map<K, V>& operator=(const Map<K, V>& other)
    {
        if (this != &other) {
            // The copy retains the new values before the swap, and its destructor then releases
            // the old ones. A value held by both maps never drops to zero in between.
            Map<K, V> copy(other);
            _data.swap(copy._data);
        }
        return *this;
    }
    Map<K, V>& operator=(Map<K, V>&& other) noexcept
    {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    void reserve(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }
    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }

    std::vector<K> keys() const
    {
        std::vector<K> out;
        out.reserve(_data.size());
        for (const auto& kv : _data)
            out.push_back(kv.first);
        return out;
    }
    std::vector<K> keys(V object) const
    {
        std::vector<K> out;
        for (const auto& kv : _data)
            if (kv.second == object)
                out.push_back(kv.first);
        return out;
    }

    const V at(const K& key) const
    {
        auto it = _data.find(key);
        // A missing key gives null and, unlike operator[], adds no entry.
        return it == _data.end() ? nullptr : it->second;
    }
    V at(const K& key)
    {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    iterator find(const K& key) { return _data.find(key); }

    void insert(const K& key, V object)
    {
        // A null object is ignored and leaves an existing entry for the key in place.
        if (!object)
            return;
        // Must come before erase(). If the map holds the only reference and the same object is
        // inserted again, the count goes 1, 2, 1; the other order would reach 0 and destroy it.
        object->retain();
        // Needed because emplace() does nothing when the key is present.
        erase(key);
        _data.emplace(key, object);
    }
    iterator erase(const_iterator position)
    {
        // Saved first, because erasing makes position invalid.
        V obj = position->second;
        auto next = _data.erase(position);
        obj->release();
        return next;
    }
    size_t erase(const K& k)
    {
        auto it = _data.find(k);
        if (it == _data.end())
            return 0;
        V obj = it->second;
        _data.erase(it);
        // Released last, so a destructor that looks at this map no longer finds the entry.
        obj->release();
        return 1;
    }
    void erase(const std::vector<K>& keys)
    {
        // Keys that are not in the map are skipped.
        for (const auto& key : keys)
            erase(key);
    }
    void clear()
    {
        // The entries move to a local table first, so destructors run by release() see an empty
        // map and cannot disturb the loop.
        RefMap old;
        old.swap(_data);
        for (auto& kv : old)
            kv.second->release();
    }
    V getRandomObject() const
    {
        if (_data.empty())
            return nullptr;
        auto it = _data.begin();
        // With 3 entries and a rand() of 7, 7 % 3 = 1 picks the second entry in iteration order.
        // The walk there takes linear time.
        std::advance(it, static_cast<long>(static_cast<size_t>(std::rand()) % _data.size()));
        return it->second;
    }

private:
    void addRefForAllObjects()
    {
        for (auto& kv : _data)
            kv.second->retain();
    }

    RefMap _data;
};

} // namespace cocos2d
