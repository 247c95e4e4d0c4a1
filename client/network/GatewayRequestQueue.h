// Lets exactly one gateway request be in flight. A task gets a completion callable; the next
// task starts only when the current one calls it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace qarn::network {

class GatewayRequestQueue {
public:
    using Completion = std::function<void()>;
    using Task = std::function<void(const Completion& completion)>;

    GatewayRequestQueue() = default;
    GatewayRequestQueue(const GatewayRequestQueue&) = delete;
    GatewayRequestQueue& operator=(const GatewayRequestQueue&) = delete;

    void enqueue(Task task);
    void pump();
    // At exit: the waiting tasks can never start, so they and what they hold go now, while the
    // engine still runs. The one in flight is left to its own completion.
    void dropWaiting();

    bool inFlight() const { return _inFlight; }
    size_t waiting() const { return _tasks.size(); }
    uint64_t sequence() const { return _sequence; }

private:
    void complete(uint64_t sequence);

    std::deque<Task> _tasks;
    bool _inFlight = false;
    bool _pumping = false;
    uint64_t _sequence = 0;
};

} // namespace qarn::network
