/*
 * Copies log lines into a list under a mutex, so a test can read them while other threads log. The
 * process has one sink: a second capture takes over from the first, and destroying either restores
 * stderr.
 */
#include "testing/LogCapture.h"

namespace cocos2d::testing {

LogCapture::LogCapture()
{
    setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(line);
    });
}

// The sink holds a bare `this`, so it must not outlive the object.
LogCapture::~LogCapture() { setLogSink(nullptr); }

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

bool LogCapture::contains(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& line : _lines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

} // namespace cocos2d::testing
