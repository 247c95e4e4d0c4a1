/*
 * Wraps std::vector so that storing a pointer retains the object and removing it releases it,
 * which ties element lifetime to the container. The adding methods skip null, so the releasing and
 * copying code can call through each element unchecked. Removal takes the pointer out of the
 * storage first and releases it afterwards, since a release may destroy the object and run further
 * code. Moves and swaps pass pointers along without touching the counts.
 */
#pragma once
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <sys/types.h>
#include <type_traits>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

// A vector of Ref pointers that holds one reference to each element it contains.
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    // The iterators are those of the inner std::vector. Assigning through a mutable one changes no
    // reference counts, so use replace, insert or erase to exchange elements; reordering them is
    // fine.
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }
    const_reverse_iterator crbegin() const { return _data.crbegin(); }
    const_reverse_iterator crend() const { return _data.crend(); }

    Vector() = default;
    // Sets capacity, not size: Vector(10) is still empty. The value must not be negative, because
    // reserve casts it to size_t.
    explicit Vector(ssize_t capacity) { reserve(capacity); }
    Vector(std::initializer_list<T> list)
    {
        for (T obj : list)
            pushBack(obj);
    }
    ~Vector() { clear(); }
    Vector(const Vector<T>& other)
        : _data(other._data)
    {
        // Copying the std::vector duplicates only the pointers; this copy needs a reference of its
        // own to each.
        addRefForAllObjects();
    }
    // The references move along with the pointers, and the source is left empty, so its destructor
    // releases nothing.
    Vector(Vector<T>&& other) noexcept
        : _data(std::move(other._data))
    {
    }
    Vector<T>& operator=(const Vector<T>& other)
    {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released, so objects
            // present in both vectors survive. After the swap, the destructor of copy releases the
            // former content.
            Vector<T> copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector<T>& operator=(Vector<T>&& other) noexcept
    {
        if (this != &other) {
            // The current elements must be released before the assignment overwrites their
            // pointers; the incoming ones are already counted.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    void reserve(ssize_t n) { _data.reserve(static_cast<size_t>(n)); }
    ssize_t capacity() const { return static_cast<ssize_t>(_data.capacity()); }
    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    ssize_t max_size() const { return static_cast<ssize_t>(_data.max_size()); }

    // Compares pointers, not object contents, and returns the first match, or -1 when there is
    // none.
    ssize_t getIndex(T object) const
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<ssize_t>(it - _data.begin());
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }

    // The index is not range-checked and must lie in 0 to size() - 1; a negative one turns into a
    // huge size_t. The returned pointer carries no extra reference.
    T at(ssize_t index) const { return _data[static_cast<size_t>(index)]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    // Draws from std::rand, so std::srand governs the sequence, not the engine behind
    // RandomHelper. An empty vector yields null.
    T getRandomObject() const
    {
        if (_data.empty())
            return nullptr;
        return _data[static_cast<size_t>(std::rand()) % _data.size()];
    }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    bool equals(const Vector<T>& other) const { return _data == other._data; }

    // Null is ignored without notice, so size() may stay the same. Adding an object twice stores
    // it twice and retains it twice.
    void pushBack(T object)
    {
        if (!object)
            return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector<T>& other)
    {
        for (T obj : other)
            pushBack(obj);
    }
    // The index may equal size(), which appends; anything beyond that, or below zero, is outside
    // what std::vector::insert allows.
    void insert(ssize_t index, T object)
    {
        if (!object)
            return;
        _data.insert(_data.begin() + index, object);
        object->retain();
    }
    void popBack()
    {
        if (_data.empty())
            return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence, or each one when removeAll is set, with one release per entry
    // removed. An object that is not in the vector is left alone, its count included.
    void eraseObject(T object, bool removeAll = false)
    {
        if (removeAll) {
            for (auto it = _data.begin(); it != _data.end();) {
                if (*it == object) {
                    // erase returns the position of the following element, so the iterator
                    // advances only in the other branch.
                    it = _data.erase(it);
                    object->release();
                } else {
                    ++it;
                }
            }
        } else {
            auto it = std::find(_data.begin(), _data.end(), object);
            if (it != _data.end()) {
                _data.erase(it);
                object->release();
            }
        }
    }
    iterator erase(iterator position)
    {
        // The pointer is saved because erase overwrites its slot. The position must refer to an
        // element, so end() is not allowed.
        T obj = *position;
        auto next = _data.erase(position);
        obj->release();
        return next;
    }
    iterator erase(iterator first, iterator last)
    {
        // The pointers are copied out first, as erase shifts later elements over them and the
        // releases come last.
        std::vector<T> removed(first, last);
        auto next = _data.erase(first, last);
        for (T obj : removed)
            obj->release();
        return next;
    }
    iterator erase(ssize_t index) { return erase(_data.begin() + index); }
    void clear()
    {
        std::vector<T> old;
        // Emptying the member before releasing means that code run by an object's destructor sees
        // an empty vector and cannot disturb the loop.
        old.swap(_data);
        for (T obj : old)
            obj->release();
    }
    // Exchanges the first occurrences of both objects, and does nothing if either is absent.
    void swap(T object1, T object2)
    {
        ssize_t i1 = getIndex(object1), i2 = getIndex(object2);
        if (i1 >= 0 && i2 >= 0)
            std::swap(_data[static_cast<size_t>(i1)], _data[static_cast<size_t>(i2)]);
    }
    void swap(ssize_t index1, ssize_t index2)
    {
        std::swap(_data[static_cast<size_t>(index1)], _data[static_cast<size_t>(index2)]);
    }
    void swap(Vector<T>& other) noexcept { _data.swap(other._data); }
    void replace(ssize_t index, T object)
    {
        if (!object)
            return;
        // Retaining first matters when the slot already holds this object: releasing first could
        // drop its last reference.
        object->retain();
        _data[static_cast<size_t>(index)]->release();
        _data[static_cast<size_t>(index)] = object;
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }
    void shrinkToFit() { _data.shrink_to_fit(); }

    bool operator==(const Vector<T>& other) const { return _data == other._data; }

private:
    void addRefForAllObjects()
    {
        for (T obj : _data)
            obj->retain();
    }

    std::vector<T> _data;
};

} // namespace cocos2d
