/*
 * Runs posted tasks on a fixed set of threads that share one queue, guarded by a mutex.
 */
#include "WorkerPool.h"

#include <pthread.h>

namespace qarn::server {

WorkerPool::WorkerPool(std::string name, unsigned threads)
    : _name(std::move(name))
{
    for (unsigned i = 0; i < (threads < 1 ? 1 : threads); ++i) {
        _threads.emplace_back([this] { run(); });
        // Linux allows 15 characters and a terminator; a longer name would be refused.
        pthread_setname_np(_threads.back().native_handle(), _name.substr(0, 15).c_str());
    }
}

WorkerPool::~WorkerPool() { stop(); }

bool WorkerPool::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping)
            return false;
        _tasks.push_back(std::move(task));
    }
    _ready.notify_one();
    return true;
}

// Tasks already queued are still run before the threads end. Must not be called from a task, as a
// thread cannot join itself.
void WorkerPool::stop()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _ready.notify_all();
    for (auto& thread : _threads) {
        if (thread.joinable())
            thread.join();
    }
    _threads.clear();
}

void WorkerPool::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _ready.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            // Empty after the wait means stopping with nothing left to do.
            if (_tasks.empty())
                return;
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        // Runs without the lock, so a task may itself call post.
        task();
    }
}

} // namespace qarn::server
