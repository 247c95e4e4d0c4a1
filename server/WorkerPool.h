#pragma once
// A fixed set of threads running queued tasks in order of arrival. The gateway runs its requests on
// one, and the slow password hashing on another, so neither stalls the network threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qarn::server {

class WorkerPool {
public:
    WorkerPool(std::string name, unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False once the pool is stopping; the task is then dropped.
    bool post(std::function<void()> task);
    // Runs what is queued, then joins the threads. Safe to call twice.
    void stop();

private:
    void run();

    std::string _name;
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _tasks;
    std::vector<std::thread> _threads;
    bool _stopping = false;
};

} // namespace qarn::server
