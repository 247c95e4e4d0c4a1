#include "base/CCConsole.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "testing/LogCapture.h"

namespace cocos2d {

namespace {
std::mutex s_sinkMutex;
testing::LogSink s_sink;
} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
    if (needed > 0)
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(s_sinkMutex);
    if (s_sink) {
        s_sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

namespace testing {
void setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(s_sinkMutex);
    s_sink = std::move(sink);
}
} // namespace testing

} // namespace cocos2d
