/*
 * Formats a printf-style message into a string of exactly the needed length and hands it to the
 * installed sink, or else to stderr.
 */
#include "base/CCConsole.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "base/CCSeams.h"

namespace cocos2d {

namespace seam {
std::function<void(const std::string& line)>& logSink()
{
    static std::function<void(const std::string& line)> s_sink;
    return s_sink;
}
std::mutex& logSinkMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}
} // namespace seam

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy. For "%d" with 42 it returns
    // 2, and the second pass writes 2 characters plus the terminator.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
    if (needed > 0)
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);

    // Held while the sink runs, so a sink must not call log() itself.
    std::lock_guard<std::mutex> lock(seam::logSinkMutex());
    if (const auto& sink = seam::logSink()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace cocos2d
