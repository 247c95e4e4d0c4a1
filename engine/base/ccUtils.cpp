/*
 * Reads the wall clock and rounds integers up to powers of two.
 */
#include "base/ccUtils.h"

#include <chrono>

namespace cocos2d {
namespace utils {

double getTimeInMilliseconds()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

int ccNextPOT(int x)
{
    // Subtracting first keeps exact powers: 64 stays 64, 65 gives 128.
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

} // namespace utils
} // namespace cocos2d
