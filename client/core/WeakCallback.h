#pragma once
#include <type_traits>
#include <utility>

namespace qarn::memory {

namespace detail {

// Holds one reference of its owner node and forwards a call only while the owner is part of
// the running scene; a late call is dropped without a trace.
template <typename Owner, typename F>
class WeakCallbackWrapper {
public:
    WeakCallbackWrapper(Owner* owner, F&& callable)
        : _owner(owner)
        , _callable(std::move(callable))
    {
        if (_owner != nullptr)
            _owner->retain();
    }
    WeakCallbackWrapper(const WeakCallbackWrapper& other)
        : _owner(other._owner)
        , _callable(other._callable)
    {
        if (_owner != nullptr)
            _owner->retain();
    }
    WeakCallbackWrapper(WeakCallbackWrapper&& other) noexcept(std::is_nothrow_move_constructible_v<F>)
        : _owner(other._owner)
        , _callable(std::move(other._callable))
    {
        other._owner = nullptr;
    }
    ~WeakCallbackWrapper()
    {
        if (_owner != nullptr) {
            Owner* owner = _owner;
            _owner = nullptr;
            owner->release();
        }
    }

    WeakCallbackWrapper& operator=(const WeakCallbackWrapper&) = delete;
    WeakCallbackWrapper& operator=(WeakCallbackWrapper&&) = delete;

    template <typename... Args>
    void operator()(Args&&... args) const
    {
        if (_owner == nullptr || !_owner->isRunning())
            return;
        _callable(std::forward<Args>(args)...);
    }

private:
    Owner* _owner;
    F _callable;
};

} // namespace detail

template <typename Owner, typename F>
detail::WeakCallbackWrapper<Owner, std::decay_t<F>> makeWeakCallback(Owner* owner, F&& callable)
{
    std::decay_t<F> stored(std::forward<F>(callable));
    return detail::WeakCallbackWrapper<Owner, std::decay_t<F>>(owner, std::move(stored));
}

} // namespace qarn::memory
