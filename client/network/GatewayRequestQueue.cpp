#include "network/GatewayRequestQueue.h"

#include <utility>

namespace qarn::network {

void GatewayRequestQueue::enqueue(Task task)
{
    _tasks.push_back(std::move(task));
    pump();
}

void GatewayRequestQueue::pump()
{
    if (_pumping)
        return;
    _pumping = true;
    // A task that completes inside its own start clears _inFlight here and the loop starts the
    // next one, so synchronous completions never recurse.
    while (!_inFlight && !_tasks.empty()) {
        _inFlight = true;
        const uint64_t number = ++_sequence;
        Task task = std::move(_tasks.front());
        _tasks.pop_front();
        task([this, number] { complete(number); });
    }
    _pumping = false;
}

void GatewayRequestQueue::dropWaiting()
{
    std::deque<Task> dropped;
    dropped.swap(_tasks); // destroyed after the queue is consistent again
}

void GatewayRequestQueue::complete(uint64_t number)
{
    // A repeated completion, or one from an earlier task, must not release someone else's turn.
    if (!_inFlight || _sequence != number)
        return;
    _inFlight = false;
    pump();
}

} // namespace qarn::network
