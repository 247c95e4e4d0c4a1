#pragma once

namespace qarn::memory {

// Keeps one reference of a cocos2d::Ref object for as long as the handle lives. It only keeps
// the object allocated; the holder decides whether the object is still worth touching.
template <typename T>
class SafeRef {
public:
    SafeRef(T* object)
        : _object(object)
    { // NOLINT: implicit on purpose, like a raw pointer
        if (_object != nullptr)
            _object->retain();
    }
    SafeRef(const SafeRef& other)
        : _object(other._object)
    {
        if (_object != nullptr)
            _object->retain();
    }
    SafeRef(SafeRef&& other) noexcept
        : _object(other._object)
    {
        other._object = nullptr;
    }
    ~SafeRef()
    {
        if (_object != nullptr) {
            T* object = _object;
            _object = nullptr;
            object->release();
        }
    }

    // The object of a handle is fixed when the handle is made.
    SafeRef& operator=(const SafeRef&) = delete;
    SafeRef& operator=(SafeRef&&) = delete;

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    explicit operator bool() const { return _object != nullptr; }

private:
    T* _object;
};

} // namespace qarn::memory
