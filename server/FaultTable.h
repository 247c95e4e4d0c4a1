#pragma once
// Faults that tests arm through the admin endpoint: per gateway address and per served path.
// Each fault applies to its next `times` requests (-1: until cleared). A held answer waits until the
// test releases it, so tests of slow answers need no real waiting.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qarn::server {

struct GatewayFault {
    int status = 0; // > 0: answer with this HTTP status
    std::string code; // "code" of the error body
    std::optional<std::string> body; // raw body, replacing the generated one
    int64_t delayMs = 0;
    bool dropConnection = false; // close the link without an answer
    bool omitCharacter = false; // run the handler, then remove "character" from its reply
    bool applyFirst = false; // run the handler (its change sticks) before the faulty answer
    bool hold = false; // keep the answer until the test releases it (HeldReplies)
    int times = -1;
};

enum class AssetFaultKind { Status, Slow, Stall, Truncate, OversizedLength, Redirect, BitFlip, Drop };

struct AssetFault {
    AssetFaultKind kind = AssetFaultKind::Status;
    int status = 404;
    int64_t delayMs = 0;
    int64_t bytesPerSecond = 4096; // Slow
    int64_t afterBytes = -1; // Stall and Truncate: body bytes sent first (-1: half)
    int64_t extraLength = 1 << 20; // OversizedLength: added to the announced length
    std::string location; // Redirect target (empty: the same path)
    int64_t offset = -1; // BitFlip: body offset (-1: the middle)
    int times = -1;
};

template <typename Fault>
class FaultMap {
public:
    void set(const std::string& key, const Fault& fault)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (fault.times == 0)
            _faults.erase(key);
        else
            _faults[key] = fault;
    }
    // The fault for the key, used up by one when it has a count.
    std::optional<Fault> take(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _faults.find(key);
        if (it == _faults.end())
            return std::nullopt;
        Fault fault = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            _faults.erase(it);
        return fault;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _faults.clear();
    }
    void erase(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _faults.erase(key);
    }

private:
    std::mutex _mutex;
    std::map<std::string, Fault> _faults;
};

// Answers kept back by a "hold" fault, by key (the gateway address, or "release" for the release
// check). Releasing one delivers it as if it had just been made.
class HeldReplies {
public:
    void park(const std::string& key, std::function<void()> deliver)
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_closed)
                return;
            _held.emplace_back(key, std::move(deliver));
        }
        _changed.notify_all();
    }
    // Delivers the held answers of the key (every key when empty); how many.
    int release(const std::string& key)
    {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (auto it = _held.begin(); it != _held.end();) {
                if (key.empty() || it->first == key) {
                    due.push_back(std::move(it->second));
                    it = _held.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& deliver : due)
            deliver();
        return static_cast<int>(due.size());
    }
    size_t count(const std::string& key) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        size_t n = 0;
        for (const auto& entry : _held)
            n += key.empty() || entry.first == key ? 1 : 0;
        return n;
    }
    // Waits until at least `n` answers of the key are held; false when the time runs out first.
    bool waitFor(const std::string& key, size_t n, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] {
            size_t held = 0;
            for (const auto& entry : _held)
                held += key.empty() || entry.first == key ? 1 : 0;
            return held >= n;
        });
    }
    // Forgets every held answer without delivering it (the server is stopping).
    void close()
    {
        std::vector<std::pair<std::string, std::function<void()>>> dropped;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _closed = true;
            dropped.swap(_held);
        }
        _changed.notify_all();
    }

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::pair<std::string, std::function<void()>>> _held;
    bool _closed = false;
};

} // namespace qarn::server
