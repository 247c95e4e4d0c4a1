/*
 * Containers that own a reference to each object they hold: a dictionary by name and a plain list.
 * Both retain on entry and release on removal, clearing or destruction, so stored objects live at
 * least as long as their entry. Null objects are ignored on insertion, and a failed lookup through
 * at() gives null instead of throwing.
 */
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"

namespace cocostudio {

// Name -> object table that holds one reference per entry and remembers insertion order,
// so rigs are built in document order while lookups stay by name.
template <typename T>
class RefDictionary {
public:
    using Storage = std::unordered_map<std::string, T*>;

    RefDictionary() = default;
    // A member-wise copy would share the pointers without retaining them, and both destructors
    // would release the same references.
    RefDictionary(const RefDictionary&) = delete;
    RefDictionary& operator=(const RefDictionary&) = delete;
    ~RefDictionary() { clear(); }

    // Replaces an entry of the same name (the order keeps the first insertion's place).
    void insert(const std::string& key, T* object)
    {
        if (!object)
            return;
        // Retaining comes before the release below, so inserting the object already stored under
        // this key cannot destroy it when the table holds its last reference.
        object->retain();
        auto it = _objects.find(key);
        if (it != _objects.end()) {
            it->second->release();
            it->second = object;
            return;
        }
        _objects.emplace(key, object);
        _order.push_back(key);
    }

    void erase(const std::string& key)
    {
        auto it = _objects.find(key);
        if (it == _objects.end())
            return;
        it->second->release();
        _objects.erase(it);
        // The key is in _order exactly once, since insert() appends only new keys, so the search
        // can stop at the first match. Its cost grows with the number of entries.
        for (auto o = _order.begin(); o != _order.end(); ++o) {
            if (*o == key) {
                _order.erase(o);
                break;
            }
        }
    }

    T* at(const std::string& key) const
    {
        auto it = _objects.find(key);
        return it == _objects.end() ? nullptr : it->second;
    }

    void clear()
    {
        for (auto& kv : _objects)
            kv.second->release();
        _objects.clear();
        _order.clear();
    }

    size_t size() const { return _objects.size(); }
    bool empty() const { return _objects.empty(); }
    const std::vector<std::string>& keys() const { return _order; }

    // Iteration follows the hash map, in no fixed order. Code that depends on insertion order must
    // walk keys() and look each one up.
    typename Storage::const_iterator begin() const { return _objects.begin(); }
    typename Storage::const_iterator end() const { return _objects.end(); }
    typename Storage::const_iterator find(const std::string& key) const { return _objects.find(key); }

private:
    Storage _objects;
    // Holds the same keys as _objects; every change to one must be matched in the other.
    std::vector<std::string> _order;
};

// Ordered list holding one reference per element.
template <typename T>
class RefList {
public:
    RefList() = default;
    RefList(const RefList&) = delete;
    RefList& operator=(const RefList&) = delete;
    ~RefList() { clear(); }

    void pushBack(T* object)
    {
        // A skipped null takes no slot, so later objects get lower indices than their position in
        // the source.
        if (!object)
            return;
        object->retain();
        _items.push_back(object);
    }
    void clear()
    {
        for (T* item : _items)
            item->release();
        _items.clear();
    }
    // The index is unsigned, so callers with a signed one must reject negatives first, as
    // BoneData::getDisplayData does.
    T* at(size_t index) const { return index < _items.size() ? _items[index] : nullptr; }
    T* front() const { return _items.empty() ? nullptr : _items.front(); }
    T* back() const { return _items.empty() ? nullptr : _items.back(); }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    typename std::vector<T*>::const_iterator begin() const { return _items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return _items.end(); }

private:
    std::vector<T*> _items;
};

} // namespace cocostudio
