#pragma once
// Faults that tests arm through the admin endpoint: per gateway address and per served path.
// Each fault applies to its next `times` requests (-1: until cleared).
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qarn::server {

struct GatewayFault {
    int status = 0; // > 0: answer with this HTTP status
    std::string code; // "code" of the error body
    std::optional<std::string> body; // raw body, replacing the generated one
    int64_t delayMs = 0;
    bool dropConnection = false; // close the link without an answer
    bool omitCharacter = false; // run the handler, then remove "character" from its reply
    bool applyFirst = false; // run the handler (its change sticks) before the faulty answer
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
        std::lock_guard<std::mutex> lock(mutex_);
        if (fault.times == 0)
            faults_.erase(key);
        else
            faults_[key] = fault;
    }
    // The fault for the key, used up by one when it has a count.
    std::optional<Fault> take(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = faults_.find(key);
        if (it == faults_.end())
            return std::nullopt;
        Fault fault = it->second;
        if (it->second.times > 0 && --it->second.times == 0)
            faults_.erase(it);
        return fault;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_.clear();
    }
    void erase(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_.erase(key);
    }

private:
    std::mutex mutex_;
    std::map<std::string, Fault> faults_;
};

} // namespace qarn::server
