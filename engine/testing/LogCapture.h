#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace cocos2d::testing {

// Replaces the log's output; an empty sink restores stderr. Any thread may log.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

// Collects log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

} // namespace cocos2d::testing
